#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::log::SetEcho(false);  // tests read the capture; keep their output clean
  return RUN_ALL_TESTS();
}
