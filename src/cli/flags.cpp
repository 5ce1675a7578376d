#include "cli/flags.h"

#include <CLI/CLI.hpp>
#include <string>

namespace snapsum {

// The values are read and checked by ReadSessionFlags; the type names say in the help what each
// takes.
void AddSessionFlags(CLI::App& command, SessionFlags& flags, std::string_view seedHelp,
                     std::string_view dataDirHelp) {
    CLI::Option* seed =
        command.add_option("--seed", flags.seed, std::string(seedHelp))->type_name("UINT64");
    command.add_option("--draws", flags.drawsFile, "Replay these draws instead")
        ->type_name("FILE")
        ->excludes(seed);
    command.add_option("--data-dir", flags.dataDir, std::string(dataDirHelp))->type_name("DIR");
    command
        .add_option("--max-dt", flags.maxDt,
                    "The loop's clamp on one frame's elapsed time, above 0 and at most 10 "
                    "(default 1/3)")
        ->type_name("SECONDS");
    command
        .add_option("--ad-latency", flags.adLatency,
                    "Time from an ad load to its answer, 0 or more (default 1)")
        ->type_name("SECONDS");
    command
        .add_option("--ad-fill", flags.adFill,
                    "always, never, or the probability P (0 to 1) that an ad load fills "
                    "(default always)")
        ->type_name("always|never|P");
    command.add_flag("--reduced-motion", flags.reducedMotion,
                     "Draw the pops, zooms and slides as cross-fades, on the same timing");
    command.add_flag("--more-time", flags.moreTime,
                     "Give each timed question 15 s instead of 5; the best of games played so is "
                     "kept for this run only, apart from the best score");
}

}  // namespace snapsum
