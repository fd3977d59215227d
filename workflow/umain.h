#pragma once

#include "platform/system/FolderLock.h"
#include "platform/system/InstanceGuard.h"
#include "platform/ui/MessageBoxes.h"
#include "workflow/RunEnding.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>

class QTimer;
class ApplicationEvents;
class TdmUpdateCacheCleaner;
struct FileIdentity;

namespace Ui {
class TfrmSorvikMain;
}

// The one window, and the run it drives: start-up preparation when it is
// created, the repair when Repair is pressed, and the orderly end. Its controls
// come from the window's stored description (umain.ui) and are its own: the
// outside world sees them as a person does, by their names.
class TfrmSorvikMain : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSorvikMain(QWidget *parent = nullptr);
    ~TfrmSorvikMain() override;

    // The window's creation and destruction events, which the program runs
    // right after creating the window and right before freeing it. An error
    // that escapes either reaches the application-wide handler; the window
    // stays as it is, to be shown or freed all the same.
    void Start();
    void Finish();
    // The run's end (RunEnding::End): Finish once, whoever asks first, then
    // the run log that a failed save left is left where it stands.
    void EndRun();

    // Appends one time-stamped entry to the run log; does nothing before the
    // run log exists. Needs no window.
    static void Log(const QString &AMessage);

    // One table done: the progress moves by one, visibly, although the
    // window's thread is busy with the repair.
    void SignalProgressStep();

    // What start-up preparation and the repair leave behind, for whoever watches the run.
    bool AllWentWell() const { return FAllWentWell; }
    bool TerminateApplication() const { return FTerminateApplication; }
    GuardHandle AppMutex() const { return FAppMutex; }
    const QStringList *UpdateIdList() const { return FUpdateIdList.get(); }
    // From Repair's press until the run has stopped, before its box opens.
    bool RepairUnderWay() const { return m_ending.RepairUnderWay(); }

    // The session ends, and the process may be ended as soon as this and the
    // run's end (Finish) have returned: a repair under way stops before its
    // next update as on a quit signal, with no box; the closing entry is
    // logged and the window closed, unless it was closed already. A box that
    // waits is left unanswered and nothing after it runs; from now on an
    // error that reaches the application-wide handler is logged with no box.
    // Once only, on the window's thread.
    void EndWithTheSession();

public slots:
    // Ends the run as Close does once one of the quit signals (QuitSignals.h)
    // has arrived and the window takes input: not before the start-up timer
    // has run, nor while a repair runs or a box waits for OK.
    void CloseIfQuitRequested();

signals:
    // Start-up preparation has opened the connection and is about to test
    // it (a direct call: whoever listens can end the attachment there).
    void ConnectionTestStarting();

protected:
    // The window's font is made whole (CompleteWindowFont) before it is shown.
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc: the Close button's job, through the same close as the close box.
    void reject() override;

private slots:
    // Bound by name from the window's description.
    void btnApplyFixClick();
    void btnCloseClick();
    void StartupTimerTimer();

private:
    // Event handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void SorvikAppEventsException(QObject *Sender, const std::exception &E);

    // The steps of start-up preparation, in the order FormCreate takes them.
    // A refusal with a box of its own is an EStartupRefusal, wherever it is
    // raised; every other error shows the access-failure box, logged by
    // ReportStartupFailure once the run log exists (the trap), and by the
    // application-wide handler before.
    void ResetVerdict();
    // False when there is nothing to do: no list file, or an empty one.
    // `nulLine` gets the line where reading stopped at a NUL, 0 if it did not.
    bool LoadUpdateList(const QString &listPath, qsizetype *nulLine);
    void SizeProgress();
    // Refuses a folder whose path does not reach it: nothing beside the
    // program could be found by that path.
    void RequireNameableProgramFolder(const QString &programFolder);
    // The named guard and the lock on the product folder, both or neither.
    // Refuses when somebody else holds either; answers why one of them could
    // not be taken at all (RequireInstanceLock refuses that).
    SystemError TakeInstanceGuard(const QString &programFolder);
    void RequireInstanceLock(const SystemError &lockFailure);
    // Refuses a run that could not open the files it will need.
    void RequireFreeFiles();
    void NoteListCutAtNul(const QString &listPath, qsizetype nulLine);
    void LocateUpdateCache(const QString &programFolder);
    void RequireUpdateCache();
    FileIdentity BackUpUpdateCache();
    void CreateDataModule();
    void OpenConnection(const FileIdentity &backedUp);
    void ShowConnectedCache();
    void TestConnection();
    void ReportStartupFailure(const std::exception &E);

    // The steps of the repair run.
    void RemoveListedUpdates();
    void RemoveListedUpdate(int n, const QString &id);
    void ReportRepaired();
    void ReportRepairFailure(const std::exception &E);
    void RecordRepairFailure(const std::exception &E);
    // The run has stopped: no longer does it keep the session waiting.
    void EndRepair();
    // The box with the run's outcome, which only the person may answer.
    void ShowOutcome(MessageKind kind, const QString &message);

    // Takes the guard as CreateNamedGuard does: `owned` says whether this run
    // now owns it; the error, why it could not be opened at all.
    SystemError CreateAppMutex(bool &owned);
    void ReleaseGuardAndFolderLock();

    std::unique_ptr<Ui::TfrmSorvikMain> ui;
    QTimer *StartupTimer = nullptr;
    ApplicationEvents *SorvikAppEvents = nullptr;

    bool FAllWentWell = false;
    bool FTerminateApplication = true;
    GuardHandle FAppMutex = 0;
    // Held with the guard, released with it: one run per product folder.
    FolderLock m_folderLock;
    // The program's folder has a path that does not reach it: nothing is
    // saved below it.
    bool m_folderUnnamed = false;
    std::unique_ptr<QStringList> FUpdateIdList;
    // Lines of the list that are refused at their turn (by 1-based number),
    // with the entry that says why: cut by a NUL, or read two ways.
    QHash<qsizetype, QString> m_refusedLines;
    // Where the run's end stands: quit signals, the session, Close.
    RunEnding m_ending;
};

// Unit-level state of the run, shared by the window and the database module.
extern TfrmSorvikMain *frmSorvikMain;
extern TdmUpdateCacheCleaner *dmUpdateCacheCleaner;
extern QString UpdateCachePath;
extern QString UpdateCacheBackupPath;
extern const QString AppMutexName;
extern const QString ApplicationTitle;
