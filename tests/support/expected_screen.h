// The screen file for the sample day, written out by hand from the layout of
// the board's statistics screen, piece by piece.
#pragma once

#include <string>

namespace bbneat::testing {

// Spells out the expected bytes of the sample screen as nine lines, each ended by CR LF. The rule
// is 41 line-drawing bytes and appears as the second and the eighth line.
inline std::string ExpectedRule() { return std::string(41, '\xC4') + "\r\n"; }

// The blanks count: the left-hand figures are padded to 13 places, 23 with eleven blanks and 3
// with twelve, so that the right-hand labels line up. In the "Online" line, "365", its padding and
// "Days" share those 13 places.
inline std::string ExpectedSampleScreen() {
  return std::string(
             "\x1b[1;30mNe\x1b[0;37mAT\x1b[0;35m_\x1b[1;30mTa\x1b[0;37mLL\x1b[1;37mY\x1b[0;34m\r\n") +
         ExpectedRule() +
         "\x1b[0;31mC\x1b[1;31ma\x1b[33ml\x1b[1;37mlers  : 23           "
         "\x1b[0;31mN\x1b[1;31me\x1b[33mw\x1b[1;37m Users  : 2      \r\n"
         "\x1b[0;31mP\x1b[1;31mo\x1b[33ms\x1b[1;37mts    : 14           "
         "\x1b[0;31mE\x1b[1;31mm\x1b[33ma\x1b[1;37mil      : 5 \r\n"
         "\x1b[0;31mU\x1b[1;31mp\x1b[33ml\x1b[1;37moads  : 3            "
         "\x1b[0;31mU\x1b[1;31mp\x1b[33ml\x1b[1;37moad K   : 1024 \r\n"
         "\x1b[0;31mD\x1b[1;31mo\x1b[33mw\x1b[1;37mloads : 17           "
         "\x1b[0;31mD\x1b[1;31mo\x1b[33mw\x1b[1;37mnload K : 20480 \x1b[0;37m\r\n"
         "\x1b[0;31mO\x1b[1;31mn\x1b[33ml\x1b[1;37mine   : 365  Days    "
         "\x1b[0;31mA\x1b[1;31mc\x1b[33mt\x1b[1;37mivity: 120 Min\x1b[0;34m\r\n" +
         ExpectedRule() +
         "                   \x1b[0;35mBy:\x1b[1;30mKe\x1b[0;37mST\x1b[1;37mReL\x1b[0;35m/"
         "\x1b[1;30mMa\x1b[0;37mPL\x1b[1;37me \x1b[1;30mWo\x1b[0;37mRK\x1b[1;37m!\r\n";
}

}  // namespace bbneat::testing
