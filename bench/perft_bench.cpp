// Nodes per second of the move generator on the standard perft positions.
#include <chrono>
#include <cstdio>

#include "engine/perft.h"
#include "support/set_position.h"

// Sets up each position before the clock starts, so only the Perft call is timed, and prints its
// rate beside a check of the node count; a mismatch prints WRONG and the run goes on.
int main() {
    std::uint64_t totalNodes = 0;
    double totalSeconds = 0;
    for (const PerftCase& test : PERFT_CASES) {
        SetPositionFromFen(test.Fen);
        const auto start = std::chrono::steady_clock::now();
        const std::uint64_t nodes = Perft(test.Depth);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalNodes += nodes;
        totalSeconds += seconds;
        std::printf("%-70s depth %d: %llu nodes %s, %.1f M nodes/s\n", test.Fen, test.Depth,
                    static_cast<unsigned long long>(nodes), nodes == test.Nodes ? "ok" : "WRONG",
                    nodes / seconds / 1e6);
    }
    // Total nodes over total time, so longer cases weigh more.
    std::printf("total: %.1f M nodes/s\n", totalNodes / totalSeconds / 1e6);
    return 0;
}
