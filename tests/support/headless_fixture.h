#pragma once
#include <gtest/gtest.h>

#include <string>

#include "devices/clock/clock.h"
#include "devices/headless/headless_host.h"

// Each test starts from a fresh game record, a graphics screen, an empty
// keyboard and a virtual clock at `clock_start`, with the given script of keys
// armed. A run that would end the program throws HeadlessStop instead.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { start(""); }
    void start(const std::string& script, double clock_start = 43200.0);
    // Virtual seconds since the run started.
    double now_seconds() const;
};
