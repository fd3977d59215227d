#pragma once

#include "tests/support/ProductFolder.h"
#include "tests/support/WindowRun.h"

#include <stdexcept>

// A window in the Ready state: start-up preparation passed and the start-up
// timer has run, as the program gets there.
struct ReadyRun : WindowRun
{
    explicit ReadyRun(ProductFolder &product)
    {
        Window->FormCreate();
        if (Window->TerminateApplication())
            throw std::runtime_error("start-up preparation failed: " + LoggedSoFar().join('\n').toStdString());
        Window->StartupTimerTimer();
        product.Boxes.clear();
    }
};
