#include "cli/flags.h"

#include <CLI/CLI.hpp>
#include <string>

namespace snapsum {

void AddSessionFlags(CLI::App& command, SessionFlags& flags, std::string_view seedHelp,
                     std::string_view dataDirHelp) {
    CLI::Option* seed = command.add_option("--seed", flags.seed, std::string(seedHelp));
    command.add_option("--draws", flags.drawsFile, "Replay these draws instead")->excludes(seed);
    command.add_option("--data-dir", flags.dataDir, std::string(dataDirHelp));
    command.add_option("--max-dt", flags.maxDt,
                       "The loop's clamp on one frame's elapsed time, in seconds (default 1/3)");
    command.add_option("--ad-latency", flags.adLatency,
                       "Seconds from an ad load to its answer (default 1)");
    command.add_option("--ad-fill", flags.adFill,
                       "always, never, or the probability P that an ad load fills");
}

}  // namespace snapsum
