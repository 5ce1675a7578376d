// The web page's services: the best score and mode kept in IndexedDB, sound through Web Audio,
// links opened in a new tab, and the game's log and the platform's diagnostics on the console.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/services.h"
#include "scene/sound.h"

namespace snapsum {

// A value IndexedDB holds, as the page describes it: its JavaScript type (typeof) and, for a
// number, the number.
StoredValue PageStoredValue(std::string_view type, double number);

// The page's persisted integers. The game reads and writes synchronously and IndexedDB answers
// later, so the values live in memory: the page reads every stored value before the scene
// launches (Preload), and each write goes through to IndexedDB at once, never waiting for it.
// The other pages of the game tell of each best they raise (Heard), so that the copy in memory
// stays as high as IndexedDB. A raise answers from the copy, and its transaction's own answer,
// which counts what any page stored, comes later from TakeSettledRaises.
// A stored value the game cannot read (ReadStoredInt) is moved to the database's setAside
// store under its key, with one line on the console, and the game plays as if it were absent;
// a write that finds one there, put since by another page, moves it the same way first.
class IndexedDbStore final : public Store {
public:
    using Values = std::map<std::string, std::int32_t, std::less<>>;

    // A value read from IndexedDB before the scene launches; one the game cannot read is sent
    // to the setAside store instead.
    void Preload(std::string_view key, const StoredValue& value);
    // Another page raised `key` to `value`; one the game cannot read is no news.
    void Heard(std::string_view key, const StoredValue& value);
    // A value IndexedDB holds above the copy's is taken up; a lower one never.
    void Raised(std::string_view key, std::int32_t stored);
    // The transaction of the raise numbered `raise` is done, having found `found` under its key
    // (nothing, or a value set aside, is none): its answer is ready for TakeSettledRaises.
    void Settle(std::uint64_t raise, std::optional<std::int32_t> found);
    // The transaction of that raise failed, and RaiseInt's answer stands.
    void Unsettled(std::uint64_t raise);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    // Keeps the larger in memory now, and says whether `value` rose above what the page holds;
    // IndexedDB compares and writes in one read-write transaction, so a page that read a lower
    // value at load cannot put it back, and answers as the window's store does under its lock:
    // the larger kept, and `value` rose only if it was above what IndexedDB held too.
    RaiseOutcome RaiseInt(std::string_view key, std::int32_t value) override;
    std::vector<SettledRaise> TakeSettledRaises() override { return std::move(settled_); }
    bool HasSettledRaises() const override { return !settled_.empty(); }
    Values Contents() const override { return values_; }

private:
    struct Raise {
        std::string key;
        std::int32_t value = 0;
        RaiseOutcome answered;
    };

    Values values_;
    std::uint64_t raises_ = 0;
    std::map<std::uint64_t, Raise> unsettled_;
    std::vector<SettledRaise> settled_;
};

// Sound through the page's Web Audio context: the synthesised effects, made once at its sample
// rate, under one gain node that is the master volume. Without Web Audio the game plays silently.
// The context is opened, and the effects made, by Open: the page calls it once its first frame is
// drawn (a context costs the start more than anything the first frame needs), and the first sound
// calls it if it comes sooner. An open output costs the browser's audio threads CPU all the
// time, so it sleeps (the context suspended) once kQuietMs have passed with no sound and since
// the game last kept it awake (a timed question, whose sounds come without a press); the page
// wakes it before the next sound, which waits for it, and keeps it awake where the browser will
// not wake it without a press. A sound at no volume wakes nothing.
class WebAudio final : public Audio, public SoundPlayer {
public:
    static constexpr double kQuietMs = 5000.0;

    explicit WebAudio(Diagnostics& diagnostics, float volume = 1.0f)
        : diagnostics_(diagnostics), volume_(volume) {}

    // Opens the context, once; the master volume set so far applies.
    void Open();
    float MasterVolume() const override { return volume_; }
    // Applies at once, to the sounds already playing too.
    void SetMasterVolume(float volume) override;
    void Play(SoundEffect effect) override;
    void KeepAwake(bool awake) override;
    // The page's timer for the quiet ran out: the output sleeps if nothing has played since.
    void Quiet();

private:
    // The page's timer for the moment the output may sleep, or none while it is kept awake.
    void PlanSleep();

    Diagnostics& diagnostics_;
    float volume_;
    bool opened_ = false;
    bool available_ = false;
    bool awake_ = false;       // kept awake by the game
    double quietSince_ = 0.0;  // the page's clock (ms) at the last sound, or when last kept awake
};

// The device's vibrator, through navigator.vibrate where the browser has it.
class WebHaptics final : public Haptics {
public:
    void Buzz(int milliseconds) override;
};

// Opens links in a new tab. The store's market:// link opens as the store's web page.
class WebUrlOpener final : public UrlOpener {
public:
    // `storePage` is the web address a market://details?id= link's package is appended to.
    WebUrlOpener(Diagnostics& diagnostics, std::string storePage)
        : diagnostics_(diagnostics), storePage_(std::move(storePage)) {}
    void OpenUrl(std::string_view url) override;

private:
    Diagnostics& diagnostics_;
    std::string storePage_;
};

// The web address a link opens as, or "" for one the page does not open.
std::string WebAddressOf(std::string_view url, std::string_view storePage);

// console.log, one line per entry, exactly as written.
class ConsoleLog final : public Log {
public:
    void Info(std::string_view line) override;
};

// console.warn, one line per report, prefixed "snapsum: ".
class ConsoleDiagnostics final : public Diagnostics {
public:
    void Report(std::string_view line) override;
};

}  // namespace snapsum
