#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Math.h"

namespace platform {
class PhysicsSystem;
}

namespace bench {

// What both sides of the anchor workload did, so a reader sees they did the same work.
struct AnchorCounts {
    long bulletsMade = 0, bareBulletsMade = 0;
    long overlapHits = 0, bareOverlapHits = 0;
    long rayHits = 0, bareRayHits = 0;
};
extern AnchorCounts anchorCounts;

// The anchor scene of `bodies` bodies from components, in a headless engine.
class AnchorEngine {
public:
    // once: the scene is made once, as a level's file is, and its document goes as it is
    // made; otherwise it is kept in memory and made afresh by every Load.
    explicit AnchorEngine(int bodies, bool once = false);
    ~AnchorEngine();
    void Load();  // the scene afresh, at step 0
    void Step();  // one frame of one physics step
    platform::PhysicsSystem& Physics();

private:
    TempFolder data_;
    std::unique_ptr<platform::Engine> engine_;
    int bodies_ = 0;
    bool once_ = false;
    bool registered_ = false;
    std::string name_;
};

// The same scene on a bare b2World.
class AnchorBare {
public:
    explicit AnchorBare(int bodies);
    ~AnchorBare();
    void Load();
    void Step();
    bool OverlapAt(platform::Vec2 center);  // a circle of the probes' radius
    bool CastAt(platform::Vec2 origin);     // a ray of the probes' length, straight down

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Points spread over the anchor scene of that size, for single queries.
std::vector<platform::Vec2> AnchorProbePoints(int bodies, int count);

struct AnchorResults {
    struct Workload {
        int bodies = 0;
        int rounds = 0;                             // 0: the workload was not timed at this size
        double engineSeconds = 0, bareSeconds = 0;  // a step, median
        double engineQuerySeconds = 0, bareQuerySeconds = 0;
        int queryHitsEngine = 0, queryHitsBare = 0;
        double engineRaySeconds = 0, bareRaySeconds = 0;
        int rayHitsEngine = 0, rayHitsBare = 0;
        AnchorCounts counts;
    };
    std::vector<Workload> workloads;
    int memoryBodies = 0;
    bool memoryMeasured = false;
    long engineStartKb = 0, enginePeakKb = 0, bareStartKb = 0, barePeakKb = 0;
};

// The whole workload at 100 and 1,000 bodies (10,000 with VARNOK_ANCHOR_TIMED_MAX=10000),
// the single queries at 100, 1,000 and 10,000, and peak memory at 10,000.
void RunAnchor(AnchorResults& out);
void PrintAnchor(const AnchorResults& results);
// The child process of the memory measurement: prints "startKb peakKb".
int AnchorMemoryChild(const std::string& side, int bodies);

}  // namespace bench
