/*
 * Runs the tests under one application object, offscreen unless QT_QPA_PLATFORM names a platform
 * before that object is built.
 */
#include "platform/ui/SorvikApplication.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    SorvikApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
