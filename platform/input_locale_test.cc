#include "platform/input_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {
namespace {

TEST(InputInputLocaleSettingsTest, EscapeWaitOfEscDelay) {
  struct Row {
    const char* delay;
    int wait;
  };
  for (Row row :
       {Row{nullptr, EscapeTimeoutMilliseconds}, Row{"", EscapeTimeoutMilliseconds},
        Row{"250", 250}, Row{"0100", 100}, Row{"0", ShortestEscapeWait},
        Row{"3", ShortestEscapeWait}, Row{"60000", LongestEscapeWait},
        Row{"99999999999999999999999", LongestEscapeWait}, Row{"-5", EscapeTimeoutMilliseconds},
        Row{"+5", EscapeTimeoutMilliseconds}, Row{"25ms", EscapeTimeoutMilliseconds},
        Row{" 25", EscapeTimeoutMilliseconds}, Row{"0x20", EscapeTimeoutMilliseconds}}) {
    EXPECT_EQ(escapeWaitOfDelay(row.delay), row.wait) << (row.delay ? row.delay : "(unset)");
  }
}

// A remote link can hold the bytes of one key apart for tens of milliseconds.
TEST(InputInputLocaleSettingsTest, DefaultEscapeWaitOutlastsALinkGap) {
  EXPECT_GE(EscapeTimeoutMilliseconds, 100);
  EXPECT_EQ(DecoderSettings{}.escapeWaitMilliseconds, EscapeTimeoutMilliseconds);
}

// Sets a locale for the test and puts back the one before.
class InputLocaleSettingsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::setlocale(LC_CTYPE, "C");
    unsetenv("ESCDELAY");
    unsetenv("LOCPATH");
    std::filesystem::remove_all(localeDirectory());
  }

 public:
  // Where this test process keeps the locales it makes.
  static std::filesystem::path localeDirectory() {
    return std::filesystem::temp_directory_path() /
           ("input-locale-test-" + std::to_string(getpid()));
  }
};

TEST_F(InputLocaleSettingsTest, SettingsOfTheCLocale) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  setenv("ESCDELAY", "300", 1);
  DecoderSettings settings = decoderSettingsForLocale(8);
  EXPECT_FALSE(settings.utf8);
  EXPECT_EQ(settings.eraseByte, 8);
  EXPECT_EQ(settings.escapeWaitMilliseconds, 300);
  EXPECT_EQ(settings.upperHalf, asciiUpperHalf());
  EXPECT_EQ(settings.upperHalf[0x9B - 0x80], 0x9Bu);         // C1 CSI
  EXPECT_EQ(settings.upperHalf[0xC3 - 0x80], Utf8LeadByte);  // begins ü in UTF-8
  EXPECT_EQ(settings.upperHalf[0xFC - 0x80], RefusedByte);   // ü in ISO 8859-1
  EXPECT_EQ(settings.upperHalf[0xA0 - 0x80], RefusedByte);
}

TEST_F(InputLocaleSettingsTest, SettingsOfAUtf8Locale) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  setenv("ESCDELAY", "garbage", 1);
  DecoderSettings settings = decoderSettingsForLocale(127);
  EXPECT_TRUE(settings.utf8);
  EXPECT_EQ(settings.escapeWaitMilliseconds, EscapeTimeoutMilliseconds);
}

// A single-byte locale is made with localedef where the system has the sources.
std::string makeLocale(const std::string& charset) {
  std::filesystem::path directory = InputLocaleSettingsTest::localeDirectory();
  std::filesystem::create_directories(directory);
  std::string name = "en_US." + charset;
  std::string command =
      "localedef -i en_US -f " + charset + " " + (directory / name).string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return "";
  setenv("LOCPATH", directory.c_str(), 1);
  return name;
}

TEST_F(InputLocaleSettingsTest, SingleByteLocalesAreReadInTheirCharacterSet) {
  struct Row {
    const char* charset;
    std::uint8_t byte;
    char32_t character;
  };
  for (Row row : {Row{"ISO-8859-1", 0xFC, 0xFC}, Row{"ISO-8859-1", 0x9B, 0x9B},
                  Row{"ISO-8859-15", 0xA4, 0x20AC}, Row{"KOI8-R", 0xC1, 0x0430},
                  Row{"KOI8-R", 0x9B, 0x2321}}) {
    SCOPED_TRACE(row.charset);
    std::string name = makeLocale(row.charset);
    if (name.empty() || std::setlocale(LC_CTYPE, name.c_str()) == nullptr) {
      GTEST_SKIP() << "cannot make the locale " << row.charset;
    }
    DecoderSettings settings = decoderSettingsForLocale(127);
    EXPECT_FALSE(settings.utf8);
    EXPECT_EQ(settings.upperHalf[row.byte - 0x80], row.character);
    std::setlocale(LC_CTYPE, "C");
  }
}

// In KOI8-R the byte 0x9B is the glyph ⌡, which code page 437 holds: it is a character there.
TEST_F(InputLocaleSettingsTest, Koi8rBytesAreTakenWhereCodePage437HasTheirGlyph) {
  std::string name = makeLocale("KOI8-R");
  if (name.empty() || std::setlocale(LC_CTYPE, name.c_str()) == nullptr) {
    GTEST_SKIP() << "cannot make the locale";
  }
  KeyDecoder decoder(decoderSettingsForLocale(127));
  std::vector<KeyEvent> keys;
  for (std::uint8_t byte : {0x9B, 0x41, 0xC1}) decoder.feed(byte, keys);
  // ⌡ is 0xF5 in code page 437; the Cyrillic а is not in it.
  EXPECT_EQ(keys, (std::vector<KeyEvent>{characterKey(0xF5), characterKey('A')}));
}

}  // namespace
}  // namespace platform
