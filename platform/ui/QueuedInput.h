#pragma once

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
