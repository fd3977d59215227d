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
        Window->Start();
        if (Window->TerminateApplication())
            throw std::runtime_error("start-up preparation failed: " + LoggedSoFar().join('\n').toStdString());
        if (!ShowUntilTheTimerHasRun() || !Repair()->isEnabled())
            throw std::runtime_error("the start-up timer did not offer the repair: " +
                                     LoggedSoFar().join('\n').toStdString());
        product.Boxes.clear();
    }
};
