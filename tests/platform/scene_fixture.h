// A scene on in-memory services and a probe component that writes each of its steps into one
// event log, so that an order test reads as one expected list.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/random_source.h"
#include "platform/ad_client.h"
#include "platform/headless/headless_runner.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace snapsum::fixtures {

using Events = std::vector<std::string>;

// Always the lowest value of the range.
class LowestRandom final : public RandomSource {
public:
    std::int32_t Range(std::int32_t min, std::int32_t /*max*/) override { return min; }
};

class Probe;
using Hook = std::function<void(Probe&)>;

// What a probe does in its steps, besides writing them down.
struct Hooks {
    Hook awake{};
    Hook enable{};
    Hook start{};
    Hook fixedUpdate{};
    Hook update{};
    Hook disable{};
    Hook destroy{};
};

// Writes "label.Step" for each lifecycle step. Update and FixedUpdate are many, so they are written
// only while `recordFrames` is set; they are always counted.
class Probe final : public Component {
public:
    Probe(Events& log, std::string label, Hooks steps = {})
        : hooks(std::move(steps)), events_(log), label_(std::move(label)) {}

    std::string_view TypeName() const override { return "Probe"; }
    const std::string& label() const { return label_; }

    // Publishes `method`: a call writes "label.method", then runs `action`.
    void Offer(const std::string& method, std::function<void()> action = {}) {
        Publish(method, [this, method, action = std::move(action)] {
            Record(method);
            if (action) {
                action();
            }
        });
    }
    void Record(const std::string& what) { events_.push_back(label_ + "." + what); }

    Hooks hooks;
    bool recordFrames = false;
    int updates = 0;
    int fixedUpdates = 0;
    float lastDt = -1.0f;

protected:
    void Awake() override { Step("Awake", hooks.awake); }
    void OnEnable() override { Step("OnEnable", hooks.enable); }
    void Start() override { Step("Start", hooks.start); }
    void FixedUpdate(float /*dt*/) override {
        ++fixedUpdates;
        FrameStep("FixedUpdate", hooks.fixedUpdate);
    }
    void Update(float dt) override {
        ++updates;
        lastDt = dt;
        FrameStep("Update", hooks.update);
    }
    void OnDisable() override { Step("OnDisable", hooks.disable); }
    void OnDestroy() override { Step("OnDestroy", hooks.destroy); }

private:
    void Step(const std::string& name, const Hook& hook) {
        Record(name);
        if (hook) {
            hook(*this);
        }
    }
    void FrameStep(const std::string& name, const Hook& hook) {
        if (recordFrames) {
            Record(name);
        }
        if (hook) {
            hook(*this);
        }
    }

    Events& events_;
    std::string label_;
};

// A routine that writes "label.Begin", "label.Resume" and "label.OnStopped"; it ends by itself
// after `resumes` resumptions (never when negative).
class ProbeRoutine final : public Routine {
public:
    ProbeRoutine(Events& log, std::string label, int resumes = -1,
                 std::function<void()> onResume = {})
        : events_(log), label_(std::move(label)), left_(resumes), onResume_(std::move(onResume)) {}

    bool Begin() override {
        events_.push_back(label_ + ".Begin");
        return true;
    }
    bool Resume(float dt) override {
        events_.push_back(label_ + ".Resume");
        lastDt = dt;
        if (onResume_) {
            onResume_();
        }
        return left_ < 0 || --left_ > 0;
    }
    void OnStopped() override { events_.push_back(label_ + ".OnStopped"); }

    float lastDt = -1.0f;

private:
    Events& events_;
    std::string label_;
    int left_;
    std::function<void()> onResume_;
};

// The events are declared before the scene, so the scene's teardown can still write to them.
// A hook that runs at the scene's teardown (OnDestroy) may capture only the fixture and its probe:
// the test's locals are gone by then.
class SceneTest : public ::testing::Test {
protected:
    Services MakeServices() { return {store, audio, urls, log, diagnostics, random, ads}; }

    Probe& AddProbe(Node& node, std::string label, Hooks steps = {}) {
        return node.AddComponent<Probe>(events, std::move(label), std::move(steps));
    }
    // The events written since the last call.
    Events Take() { return std::exchange(events, {}); }
    void Frames(int count, double dt = HeadlessRunner::kDefaultDt) {
        for (int i = 0; i < count; ++i) {
            scene.Frame(dt);
        }
    }

    MemoryStore store;
    MemoryAudio audio;
    RecordingUrlOpener urls;
    RecordingLog log;
    RecordingDiagnostics diagnostics;
    LowestRandom random;
    NullAdClient ads;
    Events events;
    Scene scene{MakeServices()};
    HeadlessRunner runner{scene};
};

}  // namespace snapsum::fixtures
