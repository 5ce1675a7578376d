/*
 * Gives the game storage, sound, vibration, links and logging through functions of the page. The
 * store answers from values held in memory and passes writes on; a raise is answered at once and
 * may be corrected later, when Settle brings what was found in storage. Sound opens at the first
 * audible Play if not before, and from then on a quiet time measured from quietSince_ decides when
 * it sleeps, unless KeepAwake holds it awake.
 */
#include "platform/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/web/bridge.h"
#include "scene/printable.h"
#include "services/mixer.h"

namespace snapsum {

namespace {

constexpr std::string_view kMarketDetails = "market://details?id=";

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

// Cast first, because where char is signed the bytes of UTF-8 text from 0x80 up would be negative
// and pass for control characters.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

StoredValue PageStoredValue(std::string_view type, double number) {
    return type == "number" ? StoredValue::Floating(number) : StoredValue::Of(std::string(type));
}

// A value that can't be read is set aside by the page and adds no entry here, so GetInt gives its
// default for a key not otherwise held.
void IndexedDbStore::Preload(std::string_view key, const StoredValue& value) {
    std::string problem;
    if (const std::optional<std::int32_t> read = ReadStoredInt(value, problem)) {
        values_.insert_or_assign(std::string(key), *read);
    } else {
        snapsum_js_store_set_aside(key.data(), Length(key));
    }
}

void IndexedDbStore::Heard(std::string_view key, const StoredValue& value) {
    std::string problem;
    if (const std::optional<std::int32_t> read = ReadStoredInt(value, problem)) {
        Raised(key, *read);
    }
}

// Memory only moves up here: holding 7, a stored 5 changes nothing and a 9 replaces it.
void IndexedDbStore::Raised(std::string_view key, std::int32_t stored) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), stored);
    } else if (found->second < stored) {
        found->second = stored;
    }
}

// Corrects an answer given from memory. If a raise to 10 was answered as risen and storage held
// 12, it settles as 12 kept and not risen; if storage held 8, 10 stays and the rise stands. With
// nothing found the first answer stands, and a number no longer waiting is ignored.
void IndexedDbStore::Settle(std::uint64_t raise, std::optional<std::int32_t> found) {
    const auto at = unsettled_.find(raise);
    if (at == unsettled_.end()) {
        return;
    }
    const Raise& asked = at->second;
    RaiseOutcome settled{asked.answered.kept, asked.answered.rose};
    if (found) {
        settled.kept = std::max(settled.kept, *found);
        settled.rose = settled.rose && *found < asked.value;
    }
    Raised(asked.key, settled.kept);
    settled_.push_back({raise, settled});
    // Erased last, since `asked` refers into this entry.
    unsettled_.erase(at);
}

// Forgets the raise without a settled result; the value in memory stays as RaiseInt left it.
void IndexedDbStore::Unsettled(std::uint64_t raise) {
    unsettled_.erase(raise);
}

std::int32_t IndexedDbStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found != values_.end() ? found->second : defaultValue;
}

// Unlike a raise, this may lower the value; a GetInt right after it already sees the new one.
void IndexedDbStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), value);
    snapsum_js_store_put(key.data(), Length(key), value);
}

// Holding 7, a raise to 5 answers 7 and not risen, yet 7 is still sent, as storage may hold
// something else.
RaiseOutcome IndexedDbStore::RaiseInt(std::string_view key, std::int32_t value) {
    const auto found = values_.find(key);
    const bool rose = found == values_.end() || found->second < value;
    RaiseOutcome outcome{rose ? value : found->second, rose};
    values_.insert_or_assign(std::string(key), outcome.kept);
    const std::uint64_t raise = ++raises_;
    const int transaction =
        snapsum_js_store_raise(key.data(), Length(key), outcome.kept, static_cast<double>(raise));
    // Only with a transaction under way does the outcome carry a number, the one its entry in
    // settled_ will bear.
    if (transaction != 0) {
        outcome.settling = raise;
        unsettled_.emplace(raise, Raise{std::string(key), value, outcome});
    }
    return outcome;
}

void WebAudio::Open() {
    if (opened_) {
        return;
    }
    // Set before the attempt, so a browser without sound is reported once and not tried again at
    // each Play.
    opened_ = true;
    const int rate = snapsum_js_audio_open(static_cast<int>(Mixer::kMaxVoices));
    if (rate <= 0) {
        diagnostics_.Report("no sound: this browser has no Web Audio");
        return;
    }
    for (const SoundEffect effect : kSoundEffects) {
        const std::vector<float> samples = SynthesiseEffect(effect, rate);
        snapsum_js_audio_effect(static_cast<int>(effect), samples.data(),
                                static_cast<int>(samples.size()));
    }
    // Must precede SetMasterVolume, which sends nothing until sound is available; the call then
    // delivers a volume chosen before opening.
    available_ = true;
    SetMasterVolume(volume_);
    quietSince_ = emscripten_get_now();
    if (awake_) {
        snapsum_js_audio_wake();
    }
    PlanSleep();
}

void WebAudio::SetMasterVolume(float volume) {
    // Kept as given and clamped only on its way to the page: 1.5 is remembered, 1 is sent.
    volume_ = volume;
    if (available_) {
        snapsum_js_audio_volume(std::clamp(volume, 0.0f, 1.0f));
    }
}

void WebAudio::Play(SoundEffect effect) {
    // A muted game returns before Open, so it doesn't open sound just to play silence.
    if (volume_ <= 0.0f) {
        return;
    }
    Open();
    if (available_) {
        snapsum_js_audio_play(static_cast<int>(effect));
        quietSince_ = emscripten_get_now();
        PlanSleep();
    }
}

void WebAudio::KeepAwake(bool awake) {
    // A repeated call must not restart the quiet time. Before sound is open only the flag changes,
    // and Open reads it.
    if (awake == awake_) {
        return;
    }
    awake_ = awake;
    if (!available_) {
        return;
    }
    if (awake) {
        snapsum_js_audio_wake();
    } else {
        quietSince_ = std::max(quietSince_, emscripten_get_now());
    }
    PlanSleep();
}

void WebAudio::Quiet() {
    if (!available_ || awake_) {
        return;
    }
    // A timer may run a little early.
    constexpr double kEarlyMs = 50.0;
    // A sound may have played since the sleep was planned; then too little quiet has passed, and
    // the rest is planned anew.
    if (emscripten_get_now() - quietSince_ >= kQuietMs - kEarlyMs) {
        snapsum_js_audio_sleep();
    } else {
        PlanSleep();
    }
}

// Sends the milliseconds of quiet still to run, never below zero, or -1 while sound is kept awake.
// Call it after any change to awake_ or quietSince_, as the page's plan is not updated otherwise.
void WebAudio::PlanSleep() {
    snapsum_js_audio_sleep_in(
        awake_ ? -1.0 : std::max(0.0, quietSince_ + kQuietMs - emscripten_get_now()));
}

void WebHaptics::Buzz(int milliseconds) {
    snapsum_js_vibrate(milliseconds);
}

std::string WebAddressOf(std::string_view url, std::string_view storePage) {
    if (std::any_of(url.begin(), url.end(), IsControl)) {
        return {};
    }
    if (url.starts_with(kMarketDetails) && url.size() > kMarketDetails.size()) {
        return std::string(storePage) + std::string(url.substr(kMarketDetails.size()));
    }
    if (url.starts_with("https://") || url.starts_with("http://")) {
        return std::string(url);
    }
    return {};
}

void WebUrlOpener::OpenUrl(std::string_view url) {
    const std::string address = WebAddressOf(url, storePage_);
    if (address.empty()) {
        diagnostics_.Report("not opening the link \"" + Printable(url, kShownInput) +
                            "\": the page opens only web and store links");
        return;
    }
    snapsum_js_open_url(address.data(), Length(address));
}

void ConsoleLog::Info(std::string_view line) {
    snapsum_js_console_log(line.data(), Length(line));
}

void ConsoleDiagnostics::Report(std::string_view line) {
    const std::string shown = "snapsum: " + std::string(line);
    snapsum_js_console_warn(shown.data(), Length(shown));
}

}  // namespace snapsum

extern "C" {

// Why the game cannot read a value IndexedDB holds, described as PageStoredValue takes it, or ""
// when it can: library.js asks before a write, so that it never writes over such a value.
EMSCRIPTEN_KEEPALIVE const char* snapsum_store_problem(const char* type, double number) {
    // Static, so the returned pointer outlives the call; the next call overwrites the text, so the
    // caller must copy it before then.
    static std::string problem;
    // Without this, a readable value would return the problem of an earlier one.
    problem.clear();
    snapsum::ReadStoredInt(snapsum::PageStoredValue(type != nullptr ? type : "", number), problem);
    return problem.c_str();
}

// How many of the values set aside under a key library.js keeps, the newest: the game's number.
EMSCRIPTEN_KEEPALIVE int snapsum_store_set_aside_kept() {
    return snapsum::kSetAsideKept;
}

}  // extern "C"
