// A temporary folder per test for the channel's log, data and property files.
#pragma once

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <limits>
#include <string>
#include <vector>

struct TChannelTempDir {
  TChannelTempDir() {
    char pattern[] = "/tmp/plot-channel-XXXXXX";
    Dir = mkdtemp(pattern);
  }
  ~TChannelTempDir() { std::filesystem::remove_all(Dir); }
  std::string Path(const char* Name) const { return Dir + "/" + Name; }
  static std::string Read(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& File, const std::string& Text) {
    std::ofstream(File, std::ios::binary) << Text;
  }
  std::string Dir;
};

// Doubles a text file must give back bit for bit: values whose 15-digit text reads back as
// another double, extremes, and the values that are no finite number.
inline const std::vector<double>& ChannelHardDoubles() {
  static const std::vector<double> values = {
      0.30000000000000004, 0.1, 1.0 / 3, -2.0 / 3 * 1e-300, 123456789012345678.0, std::nextafter(1.0, 2.0),
      DBL_MAX, -DBL_MIN, 4.9e-324, 1e22, -0.5, std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  return values;
}
// The same double, a NaN being the same as a NaN.
inline bool ChannelSameDouble(double A, double B) { return std::isnan(A) ? std::isnan(B) : A == B; }
