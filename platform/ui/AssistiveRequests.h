#pragma once

// Answers what assistive technology (a screen reader) has asked of the
// window, for a long job that keeps the window's thread from its message
// loop to call between two of its steps. Without it every question waits
// for the loop, and a screen reader that asks about each change it hears
// (the progress bar's value) hears none of them until the job is over.
//
// Only the accessibility bridge's own requests are taken in, and only those
// that have arrived already: nothing waits. No input of the person's, no
// timer, no other queued call and no message of the system's is handled
// here, so the job's window sees none of it. A request to press a button is
// taken up only as far as the button does it at once (drawn down); its
// click comes by a timer, with the loop, after the job.
//
// - Linux: the questions arrive on the AT-SPI bus, read by Qt's D-Bus thread,
//   which posts each to the bridge's objects as a queued call; those calls,
//   to those objects alone, are delivered here. Nothing is done while no
//   assistive technology has asked for the bridge (QAccessible::isActive).
// - Windows: nothing here. UI Automation asks for the window's provider with
//   WM_GETOBJECT, a sent message that the job's look at the session's
//   messages answers already (QuitSignals::Pending); Qt's provider then asks
//   to be called by COM's threading rules, only on the window's thread (its
//   apartment), where COM hands the calls in through the thread's message
//   queue for a message loop to dispatch: they wait for the loop.
void ServeAssistiveRequests();
