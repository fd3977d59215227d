#include "workflow/umain.h"

#include "database/uUpdateCacheCleanerDataModule.h"
#include "platform/ib/IBDatabase.h"
#include "platform/system/FileCopy.h"
#include "platform/system/ProgramFile.h"
#include "platform/system/QuitSignals.h"
#include "platform/system/TextFiles.h"
#include "platform/system/TimeStamps.h"
#include "platform/ui/ButtonStyle.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ScreenCentre.h"
#include "platform/ui/SorvikApplication.h"
#include "platform/ui/WindowFont.h"
#include "workflow/ConnectionSettings.h"
#include "workflow/Messages.h"
#include "workflow/RunLog.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QDir>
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

TfrmSorvikMain::TfrmSorvikMain(QWidget *parent) : QDialog(parent)
{
    InitWindowResources();
    setFont(WindowFont());
    setupUi(this);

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
        imgBroomPic->setPixmap(broom);
    }

    StartupTimer = new QTimer(this);
    StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
    StartupTimer->setInterval(50);
    connect(StartupTimer, &QTimer::timeout, this, &TfrmSorvikMain::StartupTimerTimer);

    SorvikAppEvents = new TApplicationEvents(this);
    SorvikAppEvents->setObjectName(QStringLiteral("SorvikAppEvents"));
    SorvikAppEvents->OnException = [this](QObject *sender, const std::exception &error) {
        SorvikAppEventsException(sender, error);
    };

    auto *buttonStyle = new TButtonStyle;
    buttonStyle->setParent(this);
    btnApplyFix->setStyle(buttonStyle);
    btnClose->setStyle(buttonStyle);

    // Repair is the default button but starts disabled: the window opens on Close.
    btnClose->setFocus();

    frmSorvikMain = this;
}

TfrmSorvikMain::~TfrmSorvikMain()
{
    if (frmSorvikMain == this)
        frmSorvikMain = nullptr;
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
    ProgressBar1->SetValueShown(ProgressBar1->value() + 1);
}

SystemError TfrmSorvikMain::CreateAppMutex(bool &owned)
{
    return CreateNamedGuard(AppMutexName, FAppMutex, owned);
}

void TfrmSorvikMain::ReleaseAppMutex()
{
    if (FAppMutex != 0) {
        ReleaseNamedGuard(FAppMutex);
        FAppMutex = 0;
    }
}

void TfrmSorvikMain::FormCreate()
{
    FAllWentWell = false;
    FTerminateApplication = true;
    QString message;

    const QString programFolder = ProgramFolder();
    const QString listPath = ChangeFileExt(ProgramFilePath(), QStringLiteral(".lst"));
    if (!QFileInfo(listPath).isFile())
        return;

    FUpdateIdList = std::make_unique<QStringList>();
    qsizetype nulLine = 0;
    if (const SystemError error = LoadTextFileLines(listPath, *FUpdateIdList, &nulLine); !error.Ok())
        throw EFOpenError(error.Text());
    if (FUpdateIdList->isEmpty())
        return;

    ProgressBar1->setMaximum(4 * static_cast<int>(FUpdateIdList->size()));
    ProgressBar1->setMinimum(0);
    ProgressBar1->setValue(ProgressBar1->minimum());

    CreateRunLog(programFolder);

    bool owned = false;
    const SystemError guardFailure = CreateAppMutex(owned);
    if (!owned) {
        message = QStringLiteral("An instance of this application or an instance of Vestrel is already running.");
        Log(message);
        // A guard that could not even be opened is no running instance: say why.
        if (!guardFailure.Ok())
            Log(QStringLiteral("The instance guard could not be opened: ") + guardFailure.Text());
        throw ESorvikException(message);
    }

    // Reading stops at a NUL: a "repaired" box must not be read as "every
    // line of the file was done".
    if (nulLine > 0)
        Log(QStringLiteral("Reading of the list [") + listPath + QStringLiteral("] stopped at a NUL character in line [") +
            QString::number(nulLine) + QStringLiteral("]; nothing from there on was read."));

    try {
        UpdateCachePath = programFolder + QDir::toNativeSeparators(QStringLiteral("db/Updatecache.fdb"));
        UpdateCacheBackupPath =
            ChangeFileExt(UpdateCachePath, QStringLiteral(".before_repair_on_") + FileDateTimeStamp());

        if (!QFileInfo(UpdateCachePath).isFile()) {
            lblUpdCacheLocation->setText(QStringLiteral("File not found: [") + UpdateCachePath +
                                         QStringLiteral("]."));
            Log(lblUpdCacheLocation->text());
            message = AccessFailureMessage;
            Log(message);
            throw ESorvikException(message);
        }

        // A folder whose path the client would read as another one is refused
        // before anything is copied (DatabasePathForClient says why).
        DatabasePathForClient(UpdateCachePath);

        // Never repair without a whole backup.
        FileIdentity backedUp;
        if (const SystemError error = CopyFileReplacing(UpdateCachePath, UpdateCacheBackupPath, &backedUp);
            !error.Ok()) {
            Log(QStringLiteral("Could not copy [") + UpdateCachePath + QStringLiteral("] to [") +
                UpdateCacheBackupPath + QStringLiteral("]: ") + error.Text());
            message = AccessFailureMessage;
            Log(message);
            throw ESorvikException(message);
        }

        dmUpdateCacheCleaner = new TdmUpdateCacheCleaner(this);
        connect(dmUpdateCacheCleaner, &TdmUpdateCacheCleaner::TableDone, this, &TfrmSorvikMain::SignalProgressStep,
                Qt::DirectConnection);
        connect(dmUpdateCacheCleaner, &TdmUpdateCacheCleaner::LogLine, this, &TfrmSorvikMain::Log,
                Qt::DirectConnection);
        dmUpdateCacheCleaner->Initialize();

        const ConnectionSettings settings = ReadConnectionSettings(ProgramFilePath());
        TIBDatabase &db = dmUpdateCacheCleaner->dbUpdateCache;
        db.SetDatabaseName(UpdateCachePath);
        db.Params().clear();
        db.Params().append(QStringLiteral("user_name=") + settings.DatabaseUserName);
        db.Params().append(QStringLiteral("password=") + settings.DatabasePassword);
        // The database that is repaired must be the one that was backed up.
        if (!PathNamesFile(UpdateCachePath, backedUp)) {
            Log(QStringLiteral("The file [") + UpdateCachePath +
                QStringLiteral("] is no longer the one that was backed up to [") + UpdateCacheBackupPath +
                QStringLiteral("]; it was not opened."));
            message = AccessFailureMessage;
            Log(message);
            throw ESorvikException(message);
        }
        db.Open();

        if (!db.Connected()) {
            message = QStringLiteral("Could NOT connect to: [") + db.DatabaseName() + QStringLiteral("].");
            Log(message);
            message = AccessFailureMessage;
            Log(message);
            throw ESorvikException(message);
        }

        Log(QStringLiteral("Database connection opened to: [") + db.DatabaseName() + QStringLiteral("]."));
        lblUpdCacheLocation->setText(lblUpdCacheLocation->text().replace(QStringLiteral("%s"), UpdateCachePath));

        emit ConnectionTestStarting();
        if (db.TestConnected())
            Log(QStringLiteral("Database connection test passed."));
        else
            Log(QStringLiteral("Database connection test FAILED..."));
        FTerminateApplication = false;
    } catch (const std::exception &E) {
        Log(ErrorReportLine(E));
        Log(AccessFailureMessage);
        ShowMessage(MessageKind::Error, AccessFailureMessage);
    }
}

void TfrmSorvikMain::FormShow()
{
    StartupTimer->start();
}

void TfrmSorvikMain::StartupTimerTimer()
{
    StartupTimer->stop();
    QCoreApplication::processEvents();
    if (FTerminateApplication) {
        Log(QStringLiteral("Terminating the application."));
        if (auto *app = SorvikApplication::Instance())
            app->Terminate();
    } else {
        Log(QStringLiteral("Runing the application."));
        btnApplyFix->setEnabled(true);
        m_takesInput = true;
        closeIfQuitRequested();
    }
}

void TfrmSorvikMain::btnApplyFixClick()
{
    m_repairUnderWay = true;
    btnApplyFix->setEnabled(false);
    // Drawn disabled now: the run keeps the message loop busy until its box.
    btnApplyFix->repaint();
    m_takesInput = false;
    try {
        FAllWentWell = true;
        int n = 0;
        for (const QString &id : *FUpdateIdList) {
            ++n;
            // Asked to end: stop between two updates, with every step so far
            // committed and no update partly removed.
            if (const int signal = QuitSignals::Pending())
                throw EQuitRequested(QStringLiteral("Stopped by ") + QuitSignals::Name(signal) +
                                     QStringLiteral(" before update no. [") + QString::number(n) +
                                     QStringLiteral("] with ID [") + id + QStringLiteral("]."));
            try {
                FAllWentWell = dmUpdateCacheCleaner->RemoveUpdate(id);
            } catch (const EIBInterBaseError &E) {
                // Asked to end while a step waited (for a lock another
                // attachment holds): that step was cancelled and undone whole.
                const int signal = QuitSignals::Pending();
                if (signal == 0 || E.IBErrorCode() != isc_cancelled)
                    throw;
                throw EQuitRequested(QStringLiteral("Stopped by ") + QuitSignals::Name(signal) +
                                     QStringLiteral(" in update no. [") + QString::number(n) +
                                     QStringLiteral("] with ID [") + id +
                                     QStringLiteral("]: its step still running a second later was cancelled."));
            }
            Log(QStringLiteral("Update no. [") % QString::number(n) % QStringLiteral("] with ID [") % id %
                QStringLiteral("] - Successfully removed."));
        }
        if (ProgressBar1->value() < ProgressBar1->maximum())
            ProgressBar1->setValue(ProgressBar1->maximum());
        ShowMessage(MessageKind::Information, QStringLiteral("Your update cache has been repaired."));
        Log(QStringLiteral("Done."));
    } catch (const std::exception &E) {
        FAllWentWell = false;
        Log(ErrorReportLine(E));
        dmUpdateCacheCleaner->RollbackQueryTransaction();
        ShowMessage(MessageKind::Error, QStringLiteral("Your update database could not be repaired!"));
    }
    m_repairUnderWay = false;
    m_takesInput = true;
    closeIfQuitRequested();
}

void TfrmSorvikMain::closeIfQuitRequested()
{
    const int signal = QuitSignals::Pending();
    if (signal == 0 || !m_takesInput || !isVisible() || QApplication::activeModalWidget())
        return;
    if (auto *app = SorvikApplication::Instance(); app && app->Terminated())
        return;
    m_takesInput = false;
    Log(QStringLiteral("Closing the application on ") + QuitSignals::Name(signal) + QStringLiteral("."));
    close();
}

void TfrmSorvikMain::btnCloseClick()
{
    close();
}

void TfrmSorvikMain::FormClose()
{
    if (dmUpdateCacheCleaner)
        dmUpdateCacheCleaner->dbUpdateCache.Close();
}

void TfrmSorvikMain::FormDestroy()
{
    ReleaseAppMutex();
    if (dmUpdateCacheCleaner) {
        TdmUpdateCacheCleaner::UnInitialize();
        delete dmUpdateCacheCleaner;
        dmUpdateCacheCleaner = nullptr;
    }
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
    ShowMessage(MessageKind::Error, message);
    auto *app = SorvikApplication::Instance();
    if (app && !app->Terminated())
        app->Terminate();
}

void TfrmSorvikMain::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        SorvikApplication::Guarded(this, [this] { FormShow(); });
}

void TfrmSorvikMain::closeEvent(QCloseEvent *event)
{
    SorvikApplication::Guarded(this, [this] { FormClose(); });
    event->accept();
}

void TfrmSorvikMain::reject()
{
    close();
}
