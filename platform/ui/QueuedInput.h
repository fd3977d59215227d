#pragma once

#include <memory>

// Drops the keyboard and mouse input that waits for the window's thread:
// what a person typed or clicked while a long job kept the thread from
// taking it. Called right before a box opens that must be read, so that
// none of it answers the box.
//
// On Windows such input waits in the thread's input queue and goes to
// whichever window has the focus when it is taken, which would be the box.
// Qt itself holds none of it: it keeps input back only while events are
// processed with user input excluded, which the program never does, and
// what it has taken is already addressed to the window the box then blocks.
// Under X11 each key or click is addressed to the window that had the focus
// when it was made, which the box blocks too: nothing is dropped there.
void DropQueuedInput();

// A box that must be read takes only the input that was made once it was on
// the screen. DropQueuedInput cannot see a key typed a moment before the box
// was shown that reaches the queue after the drop (while the box is built,
// or later still): taken then, it would answer a box nobody has seen. While
// one of these lives, the thread's keyboard and mouse input is dropped until
// Shown() has been called and the first input made since then (by the time
// the system stamps on each) comes; input comes in the order it was made, so
// from there on all of it passes. Create it before the box is shown; call
// Shown() once the box is on the screen. Nothing is dropped under X11 (see
// above).
class FreshInputOnly
{
public:
    FreshInputOnly();
    ~FreshInputOnly();
    FreshInputOnly(const FreshInputOnly &) = delete;
    FreshInputOnly &operator=(const FreshInputOnly &) = delete;

    void Shown();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};
