// The all command over the real games together stays within 64 MB resident
// whatever the number of workers: the level images are held a band at a
// time and the renderings a block at a time, so the bound on the work in
// flight lets every worker run.
#include <gtest/gtest.h>

#include <thread>

#include "child_process.h"
#include "test_support.h"

namespace {

TEST(AllMemory, TheRealGamesTogetherStayWithin64MBAtEveryJobs) {
    QUILL_NEEDS_DATA("keen4", "kdreams", "wolf3d", "cat3d");
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory and quarantine are not the program's";
#else
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned jobs : {1u, 2u, 4u, cores, 64u, 120u}) {
        SCOPED_TRACE(jobs);
        TTempDir out;
        const TChildRun run = RunChild({QUILLMAP_EXPORT_PROGRAM, "all", DataPath("keen4/GAMEMAPS.CK4"),
                                        DataPath("kdreams/KDREAMS.MAP"), DataPath("wolf3d/GAMEMAPS.WL1"),
                                        DataPath("cat3d/GAMEMAPS.C3D"), out.path(), "--jobs", std::to_string(jobs)});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_NE(run.Out.find("Converted 4 games"), std::string::npos) << run.Out;
        EXPECT_GT(run.PeakKb, 0);
        EXPECT_LE(run.PeakKb, 64 * 1024);
    }
#endif
}

}  // namespace
