#pragma once

#include "platform/system/InstanceGuard.h"
#include "ui_umain.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QTimer;
class TApplicationEvents;
class TdmUpdateCacheCleaner;

// The one window, and the run it drives: start-up preparation when it is
// created, the repair when Repair is pressed, and the orderly end. Its controls
// come from the window's stored description (umain.ui).
class TfrmSorvikMain : public QDialog, public Ui::TfrmSorvikMain
{
    Q_OBJECT
public:
    explicit TfrmSorvikMain(QWidget *parent = nullptr);
    ~TfrmSorvikMain() override;

    // Appends one time-stamped entry to the run log; does nothing before the
    // run log exists. Needs no window.
    static void Log(const QString &AMessage);

    // One table done: the progress moves by one, visibly, although the
    // window's thread is busy with the repair.
    void SignalProgressStep();

    // Event handlers. The program entry runs FormCreate right after creating
    // the window and FormDestroy right before freeing it, each guarded so that
    // an escaping error reaches SorvikAppEventsException.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void SorvikAppEventsException(QObject *Sender, const std::exception &E);

    QTimer *StartupTimer = nullptr;
    TApplicationEvents *SorvikAppEvents = nullptr;

    // What start-up preparation and the repair leave behind, for whoever watches the run.
    bool AllWentWell() const { return FAllWentWell; }
    bool TerminateApplication() const { return FTerminateApplication; }
    GuardHandle AppMutex() const { return FAppMutex; }
    const QStringList *UpdateIdList() const { return FUpdateIdList.get(); }

public slots:
    void btnApplyFixClick();
    void btnCloseClick();
    void StartupTimerTimer();
    // Ends the run as Close does once one of the quit signals (SIGTERM, SIGINT,
    // SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2) has arrived and the window takes input: not before the start-up
    // timer has run, nor while a repair runs or a box waits for OK.
    void closeIfQuitRequested();

    // From Repair's press until its last box has been answered.
    bool RepairUnderWay() const { return m_repairUnderWay; }

signals:
    // Start-up preparation has opened the connection and is about to test
    // it (a direct call: whoever listens can end the attachment there).
    void ConnectionTestStarting();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc: the Close button's job, through the same close as the close box.
    void reject() override;

private:
    // Takes the guard as CreateNamedGuard does: `owned` says whether this run
    // now owns it; the error, why it could not be opened at all.
    SystemError CreateAppMutex(bool &owned);
    void ReleaseAppMutex();

    bool FAllWentWell = false;
    bool FTerminateApplication = true;
    GuardHandle FAppMutex = 0;
    std::unique_ptr<QStringList> FUpdateIdList;
    // Ready or repaired, with no handler of ours running: what Close and a quit signal need.
    bool m_takesInput = false;
    bool m_repairUnderWay = false;
};

// Unit-level state of the run, shared by the window and the database module.
extern TfrmSorvikMain *frmSorvikMain;
extern TdmUpdateCacheCleaner *dmUpdateCacheCleaner;
extern QString UpdateCachePath;
extern QString UpdateCacheBackupPath;
extern const QString AppMutexName;
extern const QString ApplicationTitle;

