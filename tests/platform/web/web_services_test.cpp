#include "platform/web/web_services.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace snapsum {
namespace {

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

// Links: the store's own opens as its web page, web links as they are, anything else (a script,
// a file, a line with control characters) not at all.
TEST(WebAddressOf, OpensOnlyWebAndStoreLinks) {
    struct Case {
        const char* url;
        const char* address;
    };
    const Case cases[] = {
        {"market://details?id=com.snapsum.game",
         "https://play.google.com/store/apps/details?id=com.snapsum.game"},
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org/", "http://example.org/"},
        {"market://details?id=", ""},
        {"market://search?q=snapsum", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"data:text/html,<b>x</b>", ""},
        {"https://example.org/\n", ""},
        {"https://example.org/\x7f", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebAddressOf(c.url, kStorePage), c.address) << c.url;
    }
}

TEST(WebUrlOpener, ReportsALinkItDoesNotOpen) {
    RecordingDiagnostics diagnostics;
    WebUrlOpener opener(diagnostics, kStorePage);
    opener.OpenUrl("javascript:alert(1)");
    ASSERT_EQ(diagnostics.lines.size(), 1u);
    EXPECT_NE(diagnostics.lines[0].find("javascript:alert(1)"), std::string::npos);
}

// The store keeps what the page read at load; a raise keeps the larger, and a higher value
// another page stored is taken up, a lower one never.
TEST(IndexedDbStore, RaisesOnlyEverGoUp) {
    IndexedDbStore store;
    store.Preload("Best Score", StoredValue::Floating(5));
    EXPECT_EQ(store.GetInt("Best Score", 0), 5);
    EXPECT_EQ(store.RaiseInt("Best Score", 3), (RaiseOutcome{5, false}));
    EXPECT_EQ(store.RaiseInt("Best Score", 5), (RaiseOutcome{5, false}));
    EXPECT_EQ(store.RaiseInt("Best Score", 7), (RaiseOutcome{7, true}));
    store.Raised("Best Score", 6);
    EXPECT_EQ(store.GetInt("Best Score", 0), 7);
    store.Raised("Best Score", 9);
    EXPECT_EQ(store.GetInt("Best Score", 0), 9);
    store.Raised("Other", 2);
    EXPECT_EQ(store.GetInt("Other", 0), 2);
    EXPECT_EQ(store.GetInt("Missing", -1), -1);
    store.SetInt("Mode", 1);
    EXPECT_EQ(store.Contents(),
              (IndexedDbStore::Values{{"Best Score", 9}, {"Mode", 1}, {"Other", 2}}));
}

}  // namespace
}  // namespace snapsum
