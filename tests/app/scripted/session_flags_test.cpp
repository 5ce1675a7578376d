// The one table of the session's flags: each row whole, and the page's parser reading by it (the
// command line's set-up from it is checked in tests/cli/session_flags_test.cpp).
#include "app/scripted/session_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/scripted/page_script.h"

namespace snapsum {
namespace {

TEST(SessionFlagTable, EachRowIsWhole) {
    std::set<std::string_view> names;
    // Member pointers have no order: the slots seen so far, in a list.
    std::vector<std::optional<std::string> SessionFlags::*> texts;
    std::vector<bool SessionFlags::*> ons;
    for (const SessionFlag& flag : kSessionFlags) {
        SCOPED_TRACE(std::string(flag.name));
        EXPECT_TRUE(names.insert(flag.name).second) << "named twice";
        EXPECT_TRUE(flag.name.starts_with("--"));
        EXPECT_EQ(flag.name.find_first_not_of("-abcdefghijklmnopqrstuvwxyz"),
                  std::string_view::npos);
        EXPECT_TRUE(flag.commandLine || flag.page) << "taken by no front end";
        if (flag.kind == FlagKind::on) {
            EXPECT_TRUE(flag.on != nullptr && flag.text == nullptr);
            EXPECT_EQ(std::count(ons.begin(), ons.end(), flag.on), 0) << "another flag's slot";
            ons.push_back(flag.on);
        } else {
            EXPECT_TRUE(flag.text != nullptr && flag.on == nullptr);
            EXPECT_EQ(std::count(texts.begin(), texts.end(), flag.text), 0)
                << "another flag's slot";
            texts.push_back(flag.text);
        }
        if (flag.commandLine) {
            EXPECT_FALSE(flag.help.empty());
            EXPECT_NE(flag.kind, FlagKind::words);
            EXPECT_EQ(flag.valueName.empty(), flag.kind == FlagKind::on);
        }
        if (!flag.excludes.empty()) {
            const SessionFlag* other = FindSessionFlag(flag.excludes);
            ASSERT_NE(other, nullptr) << flag.excludes;
            EXPECT_TRUE((!flag.commandLine || other->commandLine) && (!flag.page || other->page))
                << flag.excludes << " is not taken wherever this flag is";
        }
    }
}

// Each of the page's flags lands in its own slot and no other; the command line's alone are
// none of the page's.
TEST(SessionFlagTable, ThePageReadsEachOfItsFlagsIntoItsSlot) {
    for (const SessionFlag& flag : kSessionFlags) {
        SCOPED_TRACE(std::string(flag.name));
        SessionFlags read;
        const bool on = flag.kind == FlagKind::on;
        const std::string error = ReadPageFlags(std::string(flag.name) + (on ? "" : " 7"), read);
        if (!flag.page) {
            EXPECT_TRUE(error.starts_with("'" + std::string(flag.name) +
                                          "' is not a flag of the page's scripts ("))
                << error;
            continue;
        }
        ASSERT_EQ(error, "");
        SessionFlags expected;
        if (on) {
            expected.*flag.on = true;
        } else {
            // The words after the name are each put after a space.
            expected.*flag.text = flag.kind == FlagKind::words ? " 7" : "7";
        }
        EXPECT_TRUE(read == expected);
        EXPECT_TRUE(IsGiven(flag, read));
        EXPECT_FALSE(IsGiven(flag, SessionFlags{}));
    }
}

TEST(SessionFlagTable, FindsARowByItsWholeName) {
    ASSERT_NE(FindSessionFlag("--more-time"), nullptr);
    EXPECT_EQ(FindSessionFlag("--more-time")->on, &SessionFlags::moreTime);
    EXPECT_EQ(FindSessionFlag("--more"), nullptr);
    EXPECT_EQ(FindSessionFlag("more-time"), nullptr);
    EXPECT_EQ(FindSessionFlag(""), nullptr);
}

}  // namespace
}  // namespace snapsum
