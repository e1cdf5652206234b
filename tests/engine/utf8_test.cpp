// utf8_test.cpp: the strict decoder's checks and repairs agree with each other on any bytes.
#include "engine/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Utf8, RepairedTextIsWellFormedAndWellFormedTextIsLeftAlone) {
    std::mt19937 random(12345);
    // Bytes drawn mostly from the troublesome ranges: leads, continuations, invalid bytes.
    const unsigned char pool[] = {'a',  0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                  0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x90, 0x8F};
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& c : bytes)
            c = static_cast<char>(pool[random() % sizeof pool]);
        const std::string repaired = eng::ToValidUtf8(bytes);
        ASSERT_TRUE(eng::IsValidUtf8(repaired));
        EXPECT_EQ(repaired == bytes, eng::IsValidUtf8(bytes));
        EXPECT_EQ(eng::ToValidUtf8(repaired), repaired);
        // A cut keeps whole code points: the head of the full repair.
        const std::string cut = eng::ToValidUtf8(bytes, 3);
        EXPECT_TRUE(eng::IsValidUtf8(cut));
        EXPECT_EQ(repaired.compare(0, cut.size(), cut), 0);
    }
}

} // namespace
