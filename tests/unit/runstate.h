// A fresh run state for in-process tests. The log and the console are not
// opened, so what is written to them stays in their buffers to be read, and
// an exit of the run becomes an exception that the test catches.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/errexit.h"
#include "common/reader.h"
#include "common/state.h"

struct Exited {
  int status;
};

class RunState : public ::testing::Test {
protected:
  void SetUp() override {
    resetstate();
    for (Writer *w : {&logfile, &console, &qovfile, &diagout}) {
      w->fd = -1;
      w->len = 0;
      w->markat = Writer::npos;
    }
    exithook = [](int status) { throw Exited{status}; };
    onreaderror = readfailed;
    onnomemory = outofmemory;
  }
  void TearDown() override { exithook = nullptr; }

  static std::string text(const Writer &w) { return std::string(w.buf ? w.buf : "", w.len); }
};
