// The capture's files under temporary names: where they are made, how they
// are put in place or taken away, and which targets are refused before any
// file is made.
#include "capture/staged_outputs.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Hidden files are listed too, so a .partial file left behind shows up in every comparison made
// with this.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is iterated in no particular order, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Staging the same target twice gives two separate files, so neither call can write over the
// other's.
TEST(StagedOutputs, AStagedFileIsNewEmptyHiddenAndBesideItsTarget) {
    support::TempDir dir;
    StagedOutputs staged;
    std::string error;
    const std::string first = staged.stage(dir.file("a.wav"), error);
    const std::string second = staged.stage(dir.file("a.wav"), error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    for (const std::string& name : {first, second}) {
        EXPECT_EQ(fs::path(name).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(fs::path(name).filename().string().rfind(".a.wav.", 0), 0u) << name;
        EXPECT_EQ(fs::path(name).extension(), ".partial");
        // file_size throws when there is no such file, so this also shows that stage() made it and
        // did not just choose a name.
        EXPECT_EQ(fs::file_size(name), 0u);
    }
    EXPECT_FALSE(fs::exists(dir.file("a.wav")));
    staged.discard();
}

TEST(StagedOutputs, PlacingRenamesEachOntoItsTargetReplacingAnOldOne) {
    support::TempDir dir;
    support::writeFile(dir.file("old.txt"), "old");
    StagedOutputs staged;
    std::string error;
    // The content goes to the name stage() returns, never to the target, which keeps its old
    // content until place() is called.
    support::writeFile(staged.stage(dir.file("old.txt"), error), "new");
    support::writeFile(staged.stage(dir.file("fresh.txt"), error), "fresh");
    ASSERT_TRUE(staged.place(error)) << error;
    // Exactly the two targets: no temporary name is left beside them.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fresh.txt", "old.txt"}));
    EXPECT_EQ(support::readFile(dir.file("old.txt")), "new");
    EXPECT_EQ(support::readFile(dir.file("fresh.txt")), "fresh");
}

// Three things are told apart: new and new/deeper, made by the run and holding only its own staged
// file, go completely; shared, also made by the run, stays because a file the run did not make is
// in it; and keep.txt, which was there before and only had a replacement staged, keeps its old
// content.
TEST(StagedOutputs, DiscardingTakesAwayOnlyWhatTheRunMade) {
    support::TempDir dir;
    support::writeFile(dir.file("keep.txt"), "mine");
    StagedOutputs staged;
    std::string error;
    ASSERT_TRUE(staged.makeFolders(dir.file("new/deeper"), error)) << error;
    ASSERT_TRUE(staged.makeFolders(dir.file("shared"), error)) << error;
    support::writeFile(dir.file("shared/foreign.txt"), "someone else's");
    support::writeFile(staged.stage(dir.file("new/deeper/x.png"), error), "x");
    support::writeFile(staged.stage(dir.file("keep.txt"), error), "replacement");
    staged.discard();
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"keep.txt", "shared"}));
    EXPECT_EQ(support::readFile(dir.file("keep.txt")), "mine");
    EXPECT_EQ(namesIn(dir.file("shared")), std::vector<std::string>{"foreign.txt"});
}

// A discard is final for the object: stage() then returns an empty name and place() returns false,
// each with its reason in error, and the file staged before it is gone as well.
TEST(StagedOutputs, AfterADiscardNothingIsStagedOrPlaced) {
    // The emergency stop discards while the capture's threads go on staging
    // pictures and placing what they finished.
    support::TempDir dir;
    StagedOutputs staged;
    std::string error;
    support::writeFile(staged.stage(dir.file("a.wav"), error), "sound");
    staged.discard();
    EXPECT_EQ(staged.stage(dir.file("frame-000001.png"), error), "");
    EXPECT_EQ(error,
              "cannot create " + dir.file("frame-000001.png") + ": the capture was abandoned");
    EXPECT_FALSE(staged.place(error));
    EXPECT_EQ(error, "the capture was abandoned");
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(StagedOutputs, TargetsThatCantBeWrittenAreNamedBeforeAnythingIsMade) {
    support::TempDir dir;
    const std::string out = dir.file("out");
    fs::create_directory(out);
    support::writeFile(out + "/old.wav", "x");
    fs::create_directory(out + "/folder.wav");
    // A named pipe exists but is neither a regular file nor a folder, so it shows that the check
    // asks for a regular file and does not merely exclude folders.
    ASSERT_EQ(mkfifo((out + "/pipe.wav").c_str(), 0600), 0);
    const std::string missingOut = dir.file("later");
    const std::string notRegular = ": it is there and is not a regular file";
    // An empty problem means the target can be written. An existing regular file is accepted, as
    // placing replaces it. A missing parent folder is accepted only when it is the output folder
    // itself: later/new.wav passes with later as its output folder, while out/no/new.wav is
    // refused because out/no is not the one that will be made.
    const struct {
        std::string path;
        std::string outDir;
        std::string problem;
    } cases[] = {
        {out + "/new.wav", out, ""},
        {out + "/old.wav", out, ""},
        {missingOut + "/new.wav", missingOut, ""}, // the output folder is made first
        {out + "/folder.wav", out, "cannot write " + out + "/folder.wav" + notRegular},
        {out + "/pipe.wav", out, "cannot write " + out + "/pipe.wav" + notRegular},
        {out + "/no/new.wav", out,
         "cannot create " + out + "/no/new.wav: No such file or directory"},
        {out + "/old.wav/new.wav", out,
         "cannot create " + out + "/old.wav/new.wav: Not a directory"},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(outputTargetProblem(entry.path, entry.outDir), entry.problem) << entry.path;
    }
    EXPECT_EQ(outDirProblem(out), "");
    // Several missing levels are no problem, as neither later nor later/deeper exists here.
    EXPECT_EQ(outDirProblem(missingOut + "/deeper"), "");
    // The message names the part of the path that is in the way, old.wav, and not just the folder
    // asked for.
    EXPECT_EQ(outDirProblem(out + "/old.wav/sub"), "cannot create the output folder " + out +
                                                       "/old.wav/sub: " + out +
                                                       "/old.wav is a file");
    // The checks only look: later was accepted as an output folder twice and still has not been
    // made.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out"});
}

} // namespace
