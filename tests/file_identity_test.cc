// When two identities are one file: the rule that keeps a second view of
// the history (another mount, another drive letter) from being written.
#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace bbneat {
namespace {

TEST(SameFileTest, TheSameNumberOnTheSameVolumeOrWithTheSameLengthAndTime) {
  const FileIdentity history{7, 1234, 16425, 1000000000123456789};
  struct Case {
    const char* what;
    FileIdentity other;
    bool same;
  };
  const Case cases[] = {
      {"itself", history, true},
      {"a hard link: the same number on the volume", {7, 1234, 0, 0}, true},
      {"another volume number, length and time alike", {41, 1234, 16425, 1000000000123456789}, true},
      {"another volume number, another length", {41, 1234, 16426, 1000000000123456789}, false},
      {"another volume number, another time", {41, 1234, 16425, 1000000000123456790}, false},
      {"another file on the volume", {7, 1235, 16425, 1000000000123456789}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(history, c.other), c.same) << c.what;
    EXPECT_EQ(SameFile(c.other, history), c.same) << c.what;
  }
}

// DOS numbers no file: its name, length and time stamp tell, so that two
// files made empty in the same two seconds are still two.
TEST(SameFileTest, WithoutFileNumbersNameLengthAndTimeTell) {
  const FileIdentity history{0, 0, 16425, 0x5A8C6000, 0x4849};
  EXPECT_TRUE(SameFile(history, {0, 0, 16425, 0x5A8C6000, 0x4849}));
  EXPECT_FALSE(SameFile(history, {0, 0, 16425, 0x5A8C6001, 0x4849}));
  EXPECT_FALSE(SameFile(history, {0, 0, 760, 0x5A8C6000, 0x4849}));
  const FileIdentity emptyHistory{0, 0, 0, 0x5A8C6000, 0x4849};
  EXPECT_FALSE(SameFile(emptyHistory, {0, 0, 0, 0x5A8C6000, 0x5354}));
}

}  // namespace
}  // namespace bbneat
