/*
 * Runs an action while GoogleTest holds the standard streams and returns the text that came out.
 */
#include "captured_output.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "fontmodel/report.h"

std::string stdout_of(const std::function<void()> &action) {
    // Text still in the buffer goes out first, or it would land in the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    // The action's last text may still sit in the stdio buffer.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

CapturedOutput output_of(const std::function<void()> &action) {
    std::fflush(stdout);
    std::fflush(stderr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    action();
    std::fflush(stdout);
    std::fflush(stderr);
    CapturedOutput output;
    output.err = testing::internal::GetCapturedStderr();
    output.out = testing::internal::GetCapturedStdout();
    return output;
}

std::string report_text(Font *font) {
    return stdout_of([font] { report_font(font); });
}
