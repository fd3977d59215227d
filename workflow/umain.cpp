#include "workflow/umain.h"
#include "ui_umain.h"

#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBDatabase.h"
#include "platform/system/Descriptors.h"
#include "platform/system/FileCopy.h"
#include "platform/system/OpenFiles.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/ReplacingFile.h"
#include "platform/system/SessionEnd.h"
#include "platform/system/TextFiles.h"
#include "platform/system/TimeStamps.h"
#include "platform/ui/AssistiveRequests.h"
#include "platform/ui/ButtonStyle.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/QueuedInput.h"
#include "platform/ui/ScreenCentre.h"
#include "platform/ui/SorvikApplication.h"
#include "platform/ui/WindowFont.h"
#include "workflow/ConnectionSettings.h"
#include "workflow/Messages.h"
#include "workflow/ProductPaths.h"
#include "workflow/RunLog.h"
#include "workflow/StartupRefusal.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QStringBuilder>
#include <QTimer>

TfrmSorvikMain *frmSorvikMain = nullptr;
TdmUpdateCacheCleaner *dmUpdateCacheCleaner = nullptr;
QString UpdateCachePath;
QString UpdateCacheBackupPath;
const QString AppMutexName = QStringLiteral("Brindle.Vestrel");
const QString ApplicationTitle = QStringLiteral("Vestrel UpdateCache Repair Tool");

static void InitWindowResources()
{
    // The picture lives in the static library's resources, which a program
    // linking that library must register itself.
    Q_INIT_RESOURCE(window);
}

// Logs what went wrong and the access failure, then raises the tool's own
// error with the latter, as every refusal of start-up preparation does.
[[noreturn]] static void FailToAccess(const QString &what)
{
    TfrmSorvikMain::Log(what);
    TfrmSorvikMain::Log(AccessFailureMessage);
    throw ESorvikException(AccessFailureMessage);
}

// Logs a refusal of start-up preparation that has a box of its own, then
// raises it: the application-wide handler shows it.
[[noreturn]] static void RefuseToStart(const QString &message)
{
    TfrmSorvikMain::Log(message);
    throw EStartupRefusal(message);
}

// "Stopped by SIGTERM before update no. [2] with ID [B]", where the repair
// stops when asked to end.
static QString StoppedAt(int signal, const QString &where, int n, const QString &id)
{
    return QStringLiteral("Stopped by ") + QuitSignals::Name(signal) + where + QStringLiteral(" update no. [") +
           QString::number(n) + QStringLiteral("] with ID [") + id + QLatin1Char(']');
}

TfrmSorvikMain::TfrmSorvikMain(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmSorvikMain>())
{
    InitWindowResources();
    setFont(WindowFont());
    ui->setupUi(this);

    // A fixed single border with the system menu and close box only, always on top.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(size());
    CentreOnScreen(this);
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    // The white background of the picture is see-through: the colour of its
    // bottom-left pixel is the transparent colour.
    QPixmap broom(QStringLiteral(":/window/broom.bmp"));
    if (!broom.isNull()) {
        const QImage image = broom.toImage();
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        broom.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
        ui->imgBroomPic->setPixmap(broom);
    }

    StartupTimer = new QTimer(this);
    StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
    StartupTimer->setInterval(50);
    connect(StartupTimer, &QTimer::timeout, this, &TfrmSorvikMain::StartupTimerTimer);

    SorvikAppEvents = new ApplicationEvents(this);
    SorvikAppEvents->setObjectName(QStringLiteral("SorvikAppEvents"));
    SorvikAppEvents->OnException = [this](QObject *sender, const std::exception &error) {
        SorvikAppEventsException(sender, error);
    };

    auto *buttonStyle = new ButtonStyle;
    buttonStyle->setParent(this);
    ui->btnApplyFix->setStyle(buttonStyle);
    ui->btnClose->setStyle(buttonStyle);

    // Repair is the default button but starts disabled: the window opens on Close.
    ui->btnClose->setFocus();

    frmSorvikMain = this;
}

TfrmSorvikMain::~TfrmSorvikMain()
{
    // A window never shown has the font lookup still to take up; it must not
    // outlive the application.
    CompleteWindowFont();
    if (frmSorvikMain == this)
        frmSorvikMain = nullptr;
}

void TfrmSorvikMain::Start()
{
    // Never out of a constructor: the handler needs the whole window.
    SorvikApplication::Guarded(this, [this] { FormCreate(); });
}

void TfrmSorvikMain::Finish()
{
    SorvikApplication::Guarded(this, [this] { FormDestroy(); });
}

void TfrmSorvikMain::EndRun()
{
    m_ending.End([this] { Finish(); });
}

void TfrmSorvikMain::Log(const QString &AMessage)
{
    AppendToRunLog(AMessage);
}

void TfrmSorvikMain::SignalProgressStep()
{
    // The repair keeps the message loop busy, so the bar must paint now, not
    // when the loop is free again: it repaints at once whenever the step
    // changes its filled width, and only then.
    ui->ProgressBar1->SetValueShown(ui->ProgressBar1->Reached() + 1);
}

SystemError TfrmSorvikMain::CreateAppMutex(bool &owned)
{
    return CreateNamedGuard(AppMutexName, FAppMutex, owned);
}

void TfrmSorvikMain::ReleaseGuardAndFolderLock()
{
    if (FAppMutex != 0) {
        ReleaseNamedGuard(FAppMutex);
        FAppMutex = 0;
    }
    m_folderLock.Release();
}

void TfrmSorvikMain::FormCreate()
{
    ResetVerdict();
    const QString programFolder = ProgramFolder();
    const QString listPath = ChangeFileExt(ProgramFilePath(), QStringLiteral(".lst"));
    RequireNameableProgramFolder(programFolder);
    qsizetype nulLine = 0;
    if (!LoadUpdateList(listPath, &nulLine))
        return;
    SizeProgress();
    CreateRunLog(programFolder, listPath);

    try {
        const SystemError lockFailure = TakeInstanceGuard(programFolder);
        NoteListCutAtNul(listPath, nulLine);
        RequireInstanceLock(lockFailure);
        RequireFreeFiles();
        LocateUpdateCache(programFolder);
        RequireUpdateCache();
        const FileIdentity backedUp = BackUpUpdateCache();
        CreateDataModule();
        OpenConnection(backedUp);
        ShowConnectedCache();
        TestConnection();
        FTerminateApplication = false;
    } catch (const EStartupRefusal &) {
        throw;
    } catch (const std::exception &E) {
        ReportStartupFailure(E);
    }
}

void TfrmSorvikMain::ResetVerdict()
{
    FAllWentWell = false;
    FTerminateApplication = true;
}

bool TfrmSorvikMain::LoadUpdateList(const QString &listPath, qsizetype *nulLine)
{
    if (!QFileInfo(listPath).isFile())
        return false;
    FUpdateIdList = std::make_unique<QStringList>();
    TextLineNotes notes;
    if (const SystemError error = LoadTextFileLines(listPath, *FUpdateIdList, &notes); !error.Ok())
        RefuseToStart(ListUnreadableMessage(error.Text()));
    *nulLine = notes.cutLine;
    // Lines that are no ID, or may be another than the file meant, keep
    // their turn and are refused there, as an ID the code page cannot carry
    // is: the lines before them are removed, and the run ends in the error box.
    m_refusedLines.clear();
    for (const TwoReadings &two : std::as_const(notes.twoReadings))
        m_refusedLines.insert(
            two.line, QStringLiteral("The list's line [") + QString::number(two.line) + QStringLiteral("] reads as [") +
                          FUpdateIdList->at(two.line - 1) + QStringLiteral("] in UTF-8 and as [") + two.inCodePage +
                          QStringLiteral("] in the system's code page; nothing of it was removed. Save the list with "
                                         "a byte-order mark (UTF-8 with BOM, or UTF-16), which says which it means."));
    if (notes.cutLine > 0 && notes.cutLine <= FUpdateIdList->size())
        m_refusedLines.insert(notes.cutLine, QStringLiteral("The list's line [") + QString::number(notes.cutLine) +
                                                 QStringLiteral("] was cut by a NUL character after [") +
                                                 FUpdateIdList->at(notes.cutLine - 1) +
                                                 QStringLiteral("]; it is no update ID, and nothing of it was removed."));
    return !FUpdateIdList->isEmpty();
}

void TfrmSorvikMain::SizeProgress()
{
    ui->ProgressBar1->setMaximum(static_cast<int>(UpdateCacheTables.size() * FUpdateIdList->size()));
    ui->ProgressBar1->setMinimum(0);
    ui->ProgressBar1->setValue(ui->ProgressBar1->minimum());
}

void TfrmSorvikMain::RequireNameableProgramFolder(const QString &programFolder)
{
    // A folder on the way whose name the system's encoding cannot read gives
    // no path at all for the program's own file (or one whose unreadable
    // bytes came out as replacement characters, which names no file): the
    // list would be missed in silence, as if there were none.
    const QString programFile = ProgramFilePath();
    if (!programFile.isEmpty() && (!programFile.contains(QChar::ReplacementCharacter) || QFileInfo::exists(programFile)))
        return;
    m_folderUnnamed = true;
    const QString message = FolderUnnamedMessage(programFile.isEmpty() ? QString() : programFolder);
    // The log folder cannot be reached either: the entry goes to the
    // fallback folder, where the program's end finishes it.
    CreateRunLog(QString());
    RefuseToStart(message);
}

SystemError TfrmSorvikMain::TakeInstanceGuard(const QString &programFolder)
{
    bool guardOwned = false;
    const SystemError guardFailure = CreateAppMutex(guardOwned);
    // Held by the product or another run; a guard that could not even be
    // opened is held by nobody, and the folder lock may still find one.
    if (guardFailure.Ok() && !guardOwned)
        RefuseToStart(AlreadyRunningMessage); // its handle is kept, owning nothing
    // Beside the guard, which two runs in different environments or
    // sessions find in different places, the product folder itself.
    bool folderOwned = false;
    const SystemError folderFailure = m_folderLock.Take(programFolder, folderOwned);
    if (folderFailure.Ok() && !folderOwned) {
        // Another run on this folder: this one holds the guard from nobody
        // while its box waits.
        ReleaseGuardAndFolderLock();
        RefuseToStart(AlreadyRunningMessage);
    }
    // Neither is held by anybody else, but one could not be taken at all (a
    // folder this user may not write, something in the lock's way): that is
    // no other instance, and start-up refuses it as the access failure it
    // is, before anything is changed.
    if (!guardFailure.Ok())
        return SystemError(guardFailure.Call(), guardFailure.Path(), guardFailure.Reason(),
                           QStringLiteral("The instance guard could not be opened: ") + guardFailure.Text());
    if (!folderFailure.Ok())
        return SystemError(folderFailure.Call(), folderFailure.Path(), folderFailure.Reason(),
                           QStringLiteral("The product folder could not be locked: ") + folderFailure.Text());
    return SystemError();
}

void TfrmSorvikMain::RequireInstanceLock(const SystemError &lockFailure)
{
    if (!lockFailure.Ok())
        FailToAccess(lockFailure.Text());
}

void TfrmSorvikMain::RequireFreeFiles()
{
    // What the rest of a run opens at most, with room to spare: the copy, the
    // engine's database, lock and trace files, a wake-up pipe for each thread
    // that waits on an event loop, the run log's save (about 15 in all). A
    // run that could not have them would stop in the middle (GLib aborts
    // where it cannot make a pipe): it is refused before anything changes.
    constexpr int FilesTheRunOpens = 32;
    if (const SystemError error = ::RequireFreeFiles(FilesTheRunOpens); !error.Ok())
        FailToAccess(QStringLiteral("Too few files can be opened for the repair: ") + error.Text());
}

void TfrmSorvikMain::NoteListCutAtNul(const QString &listPath, qsizetype nulLine)
{
    // A "repaired" box must not be read as "every line of the file was done".
    if (nulLine > 0)
        Log(QStringLiteral("Reading of the list [") + listPath + QStringLiteral("] stopped at a NUL character in line [") +
            QString::number(nulLine) + QStringLiteral("]; nothing from there on was read."));
}

void TfrmSorvikMain::LocateUpdateCache(const QString &programFolder)
{
    UpdateCachePath = UpdateCachePathIn(programFolder);
    UpdateCacheBackupPath = UpdateCacheBackupPathFor(UpdateCachePath, FileDateTimeStamp());
}

void TfrmSorvikMain::RequireUpdateCache()
{
    if (QFileInfo(UpdateCachePath).isFile())
        return;
    ui->lblUpdCacheLocation->setText(QStringLiteral("File not found: [") + UpdateCachePath + QStringLiteral("]."));
    FailToAccess(ui->lblUpdCacheLocation->text());
}

FileIdentity TfrmSorvikMain::BackUpUpdateCache()
{
    // A folder whose path the client would read as another one is refused
    // before anything is copied (DatabasePathForClient says why).
    if (!DatabasePathForClient(UpdateCachePath))
        throw UnsendableDatabasePath(UpdateCachePath);

    // The record of the repair must outlast a power loss as the repair does.
    PutRunLogOnDisk();
    // What an earlier run killed in the middle of its backup left behind.
    RemoveAbandonedReplacements(QFileInfo(UpdateCacheBackupPath).absolutePath(),
                                UpdateCacheBackupNamePattern(UpdateCachePath));

    // Never repair without a whole backup, and never over another run's: a
    // clock that reads an earlier run's second again (the hour repeated when
    // summer time ends, a clock set back) would otherwise put the repaired
    // cache where the only copy of it as it was lies.
    FileIdentity backedUp;
    QString named;
    if (const SystemError error = CopyFileToFreeName(UpdateCachePath, UpdateCacheBackupPath, named, &backedUp);
        !error.Ok())
        FailToAccess(QStringLiteral("Could not copy [") + UpdateCachePath + QStringLiteral("] to [") +
                     UpdateCacheBackupPath + QStringLiteral("]: ") + error.Text());
    UpdateCacheBackupPath = named;
    return backedUp;
}

void TfrmSorvikMain::CreateDataModule()
{
    dmUpdateCacheCleaner = new TdmUpdateCacheCleaner(this);
    connect(dmUpdateCacheCleaner, &TdmUpdateCacheCleaner::TableDone, this, &TfrmSorvikMain::SignalProgressStep,
            Qt::DirectConnection);
    connect(dmUpdateCacheCleaner, &TdmUpdateCacheCleaner::LogLine, this, &TfrmSorvikMain::Log, Qt::DirectConnection);
    dmUpdateCacheCleaner->Initialize();
}

void TfrmSorvikMain::OpenConnection(const FileIdentity &backedUp)
{
    const ConnectionSettings settings = ReadConnectionSettings(ProgramFilePath());
    TIBDatabase &db = dmUpdateCacheCleaner->dbUpdateCache;
    db.SetDatabaseName(UpdateCachePath);
    db.Params().clear();
    db.Params().append(QStringLiteral("user_name=") + settings.DatabaseUserName);
    db.Params().append(QStringLiteral("password=") + settings.DatabasePassword);
    // The database that is repaired must be the one that was backed up. The
    // attach goes by path, and the engine opens the path more than once
    // while it attaches: a file put there for a moment and taken away again
    // can be what it holds while the path names the backed-up one once more.
    // So after the attach, the file the engine holds (where it runs in this
    // process, among its descriptors) must be the backed-up one too.
    db.Open([&](bool attached) {
        if (!PathNamesFile(UpdateCachePath, backedUp) || (attached && !ProcessHoldsFile(backedUp).value_or(true)))
            FailToAccess(QStringLiteral("The file [") + UpdateCachePath +
                         QStringLiteral("] is no longer the one that was backed up to [") + UpdateCacheBackupPath +
                         (attached ? QStringLiteral("]; it was closed again and nothing was removed.")
                                   : QStringLiteral("]; it was not opened.")));
    });

    if (!db.Connected())
        FailToAccess(QStringLiteral("Could NOT connect to: [") + db.DatabaseName() + QStringLiteral("]."));
}

void TfrmSorvikMain::ShowConnectedCache()
{
    Log(QStringLiteral("Database connection opened to: [") + dmUpdateCacheCleaner->dbUpdateCache.DatabaseName() +
        QStringLiteral("]."));
    ui->lblUpdCacheLocation->setText(ui->lblUpdCacheLocation->text().replace(QStringLiteral("%s"), UpdateCachePath));
}

void TfrmSorvikMain::TestConnection()
{
    emit ConnectionTestStarting();
    if (dmUpdateCacheCleaner->dbUpdateCache.TestConnected())
        Log(QStringLiteral("Database connection test passed."));
    else
        Log(QStringLiteral("Database connection test FAILED..."));
}

void TfrmSorvikMain::ReportStartupFailure(const std::exception &E)
{
    Log(ErrorReportLine(E));
    Log(AccessFailureMessage);
    ShowMessage(MessageKind::Error, AccessFailureMessage);
}

void TfrmSorvikMain::FormShow()
{
    StartupTimer->start();
}

void TfrmSorvikMain::StartupTimerTimer()
{
    StartupTimer->stop();
    QCoreApplication::processEvents();
    // The application-wide handler has ended the run already, and said why.
    if (auto *app = SorvikApplication::Instance(); app && app->Terminated())
        return;
    if (FTerminateApplication) {
        Log(QStringLiteral("Terminating the application."));
        if (auto *app = SorvikApplication::Instance())
            app->Terminate();
    } else {
        Log(QStringLiteral("Runing the application."));
        ui->btnApplyFix->setEnabled(true);
        m_ending.TakesInput();
        CloseIfQuitRequested();
    }
}

void TfrmSorvikMain::btnApplyFixClick()
{
    m_ending.RepairStarts();
    SessionWaitsFor(this, QStringLiteral("Repairing the Vestrel update cache"));
    ui->btnApplyFix->setEnabled(false);
    // Drawn disabled now: the run keeps the message loop busy until its box.
    ui->btnApplyFix->repaint();
    try {
        FAllWentWell = true;
        RemoveListedUpdates();
        ReportRepaired();
    } catch (const std::exception &E) {
        ReportRepairFailure(E);
    }
    if (m_ending.SessionEnded())
        return;
    m_ending.TakesInput();
    CloseIfQuitRequested();
}

void TfrmSorvikMain::RemoveListedUpdates()
{
    int n = 0;
    for (const QString &id : *FUpdateIdList)
        RemoveListedUpdate(++n, id);
}

void TfrmSorvikMain::RemoveListedUpdate(int n, const QString &id)
{
    // Asked to end: stop between two updates, with every step so far
    // committed and no update partly removed.
    if (const int signal = m_ending.StopBeforeUpdate(n))
        throw EQuitRequested(StoppedAt(signal, QStringLiteral(" before"), n, id) + QLatin1Char('.'));
    // A screen reader hears the bar move, and can read the window, while the
    // run goes on: it is answered here, as the session is above.
    ServeAssistiveRequests();
    if (const auto refused = m_refusedLines.constFind(n); refused != m_refusedLines.cend()) {
        Log(*refused);
        throw ESorvikException(*refused);
    }
    try {
        FAllWentWell = dmUpdateCacheCleaner->RemoveUpdate(id);
    } catch (const EIBInterBaseError &E) {
        // Asked to end while a step waited (for a lock another
        // attachment holds): that step was cancelled and undone whole.
        const int signal = QuitSignals::Pending();
        if (signal == 0 || E.IBErrorCode() != isc_cancelled)
            throw;
        throw EQuitRequested(StoppedAt(signal, QStringLiteral(" in"), n, id) +
                             QStringLiteral(": its step still running a second later was cancelled."));
    }
    Log(QStringLiteral("Update no. [") % QString::number(n) % QStringLiteral("] with ID [") % id %
        QStringLiteral("] - Successfully removed."));
}

void TfrmSorvikMain::ReportRepaired()
{
    EndRepair();
    if (ui->ProgressBar1->value() < ui->ProgressBar1->maximum())
        ui->ProgressBar1->setValue(ui->ProgressBar1->maximum());
    ShowOutcome(MessageKind::Information, RepairedMessage);
    if (!m_ending.SessionEnded())
        Log(QStringLiteral("Done."));
}

void TfrmSorvikMain::ReportRepairFailure(const std::exception &E)
{
    // A run that ended with the session recorded its stop there.
    if (m_ending.SessionEnded())
        return;
    RecordRepairFailure(E);
    EndRepair();
    ShowOutcome(MessageKind::Error, NotRepairedMessage);
}

void TfrmSorvikMain::RecordRepairFailure(const std::exception &E)
{
    FAllWentWell = false;
    Log(ErrorReportLine(E));
    dmUpdateCacheCleaner->RollbackQueryTransaction();
}

void TfrmSorvikMain::EndRepair()
{
    // The box and whoever looks after the run read the steps done.
    ui->ProgressBar1->TakeReached();
    m_ending.RepairStops();
    SessionWaitsNoLonger();
}

void TfrmSorvikMain::ShowOutcome(MessageKind kind, const QString &message)
{
    // What was typed or clicked while the run kept the window busy was meant
    // for the window, not for a box nobody has read yet. (Dropping it takes
    // in the session's messages too: it may have ended meanwhile.)
    DropQueuedInput();
    if (!m_ending.SessionEnded())
        ShowMessage(kind, message);
}

void TfrmSorvikMain::EndWithTheSession()
{
    // Closed already (Close, Esc, the close box, a quit signal): the run's
    // end is under way or done, and nothing closes it again; what it has
    // logged ends the log.
    if (!m_ending.SessionEnds())
        return;
    const int signal = QuitSignals::Pending();
    if (m_ending.RepairUnderWay()) {
        // A run takes the session's messages in only before an update
        // (RemoveListedUpdate): it stops there, as on a quit signal.
        const int n = m_ending.NextUpdate();
        const QString &id = FUpdateIdList->at(n - 1);
        RecordRepairFailure(EQuitRequested(StoppedAt(signal, QStringLiteral(" before"), n, id) + QLatin1Char('.')));
        EndRepair();
    }
    if (auto *app = SorvikApplication::Instance(); !app || !app->Terminated())
        Log(QStringLiteral("Closing the application on ") + QuitSignals::Name(signal) + QStringLiteral("."));
    close();
}

void TfrmSorvikMain::CloseIfQuitRequested()
{
    auto *app = SorvikApplication::Instance();
    const bool atRest = isVisible() && !QApplication::activeModalWidget() && !(app && app->Terminated());
    if (const int signal = m_ending.CloseOnQuitSignal(atRest)) {
        Log(QStringLiteral("Closing the application on ") + QuitSignals::Name(signal) + QStringLiteral("."));
        close();
    }
}

void TfrmSorvikMain::btnCloseClick()
{
    // A box blocks the person's keys and clicks, but not a press that an
    // assistive technology asks for (answered during a run, it clicks once
    // the loop runs again, which is the box's): the box is answered first.
    if (QApplication::activeModalWidget())
        return;
    close();
}

void TfrmSorvikMain::FormClose()
{
    if (dmUpdateCacheCleaner)
        dmUpdateCacheCleaner->dbUpdateCache.Close();
}

void TfrmSorvikMain::FormDestroy()
{
    ReleaseGuardAndFolderLock();
    if (dmUpdateCacheCleaner) {
        TdmUpdateCacheCleaner::UnInitialize();
        delete dmUpdateCacheCleaner;
        dmUpdateCacheCleaner = nullptr;
    }
    // A path that does not reach the folder would make a new folder tree of
    // that name: the run log is finished in the fallback folder instead.
    if (!m_folderUnnamed)
        SaveRunLog(ProgramFolder());
}

void TfrmSorvikMain::SorvikAppEventsException(QObject *Sender, const std::exception &E)
{
    Q_UNUSED(Sender)
    QString message;
    if (dynamic_cast<const ESorvikException *>(&E)) {
        message = MessageOf(E);
    } else {
        Log(ErrorReportLine(E, QStringLiteral("Application ")));
        message = AccessFailureMessage;
    }
    // Nobody is left to read a box, and Windows may end the process as soon
    // as the end of the session is answered, which a box would hold up: the
    // entry is all, and the run's end saves it.
    if (m_ending.SessionEnded())
        return;
    ShowMessage(MessageKind::Error, message);
    auto *app = SorvikApplication::Instance();
    // An error before the window is on the screen (the guard held elsewhere):
    // the window still shows briefly, as after start-up's own refusals.
    if (app && !app->Terminated())
        app->Terminate(this, StartupTimer->interval());
}

void TfrmSorvikMain::setVisible(bool visible)
{
    if (visible)
        CompleteWindowFont();
    QDialog::setVisible(visible);
}

void TfrmSorvikMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        SorvikApplication::Guarded(this, [this] { FormShow(); });
}

void TfrmSorvikMain::closeEvent(QCloseEvent *event)
{
    m_ending.Closed();
    SorvikApplication::Guarded(this, [this] { FormClose(); });
    event->accept();
}

void TfrmSorvikMain::reject()
{
    close();
}
