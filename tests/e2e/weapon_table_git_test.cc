// The built weapon-table tool as git's merge driver and textconv filter, in real repositories:
// two branches of a game, each changed by an import, merged by `git merge` as a modder would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/table_game.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Sets up $1/repo: the demo game committed with the merge driver and textconv set up, the branch
// "other" changed by the patch $2 and "main" by the patch $3 (each imported, then committed),
// $4 (when given) a shell command run on main before its commit. Then merges "other" into main
// and prints the status of the merge on the last line.
constexpr const char* MergeScript = R"(
set -e
tool=$0; top=$1
export GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=modder GIT_AUTHOR_EMAIL=m@example.org
export GIT_COMMITTER_NAME=modder GIT_COMMITTER_EMAIL=m@example.org
mkdir "$top/repo" && cd "$top/repo"
git init -q -b main .
git config merge.weapons.driver "\"$tool\" merge-driver %O %A %B %P"
git config diff.weapons.textconv "\"$tool\" dump"
printf '%s merge=weapons diff=weapons\n' OBPZ OBBR OBMA OBJA OBUS > .gitattributes
"$tool" demo . > /dev/null
git add -A && git commit -qm "the game"
git checkout -qb other
printf "$2" > ../other.csv && "$tool" import ../other.csv > /dev/null
git commit -qam "other's mod"
git checkout -q main
printf "$3" > ../main.csv && "$tool" import ../main.csv > /dev/null
eval "$4"
git commit -qam "main's mod"
set +e
git merge -q -m merged other > /dev/null
echo "merge status $?"
)";

// What each nation file of $1/want should hold: the demo game with the patches of $2 and $3
// imported, in that order.
constexpr const char* WantScript = R"(
set -e
tool=$0; top=$1
"$tool" demo "$top/want" > /dev/null
printf "$2" > "$top/want.csv" && "$tool" import "$top/want.csv" "$top/want" > /dev/null
printf "$3" > "$top/want.csv" && "$tool" import "$top/want.csv" "$top/want" > /dev/null
)";

struct MergeCase {
  const char* name;
  const char* other;     // the patch on the branch merged in
  const char* main;      // the patch on main
  const char* move;      // a command run on main before its commit
  const char* wanted;    // the patch that gives what main holds after the merge, with `main`
  const char* status;    // the merge's last line
  const char* conflict;  // what standard error must hold
  const char* folder;    // where main holds the nation files after the merge
};

const MergeCase MergeCases[] = {
    {"disjoint", "number,range\\n1,99\\n", "number,accuracy\\n2,50\\n", "",
     "number,range\\n1,99\\n", "merge status 0", "", "."},
    {"same change", "number,range,accuracy\\n1,99,3\\n", "number,range\\n1,99\\n", "",
     "number,accuracy\\n1,3\\n", "merge status 0", "", "."},
    {"conflict", "number,range,accuracy\\n1,98,3\\n", "number,range\\n1,99\\n", "",
     "number,accuracy\\n1,3\\n", "merge status 1",
     ": conflict: weapon 1 \"57mm Gun\", range: ", "."},
    {"renamed", "number,weaponName\\n7,Mortar\\n", "number,range\\n1,99\\n",
     "mkdir game && git mv OB* game/", "number,weaponName\\n7,Mortar\\n", "merge status 0", "",
     "game"},
};

TEST(WeaponTableGit, MergesTwoBranchesFieldByField) {
  for (const MergeCase& each : MergeCases) {
    TempDirectory top;
    PlainRunResult merge =
        runShell(MergeScript, {top.path().string(), each.other, each.main, each.move});
    ASSERT_NE(merge.out.find(each.status), std::string::npos) << each.name << "\n"
                                                              << merge.out << merge.err;
    EXPECT_NE(merge.err.find(each.conflict), std::string::npos) << each.name << merge.err;
    PlainRunResult want = runShell(WantScript, {top.path().string(), each.main, each.wanted});
    ASSERT_EQ(want.status, ExitStatus::exited(0)) << want.err;
    for (const char* name : NationFileNames) {
      EXPECT_EQ(fileText(top.path() / "repo" / each.folder / name),
                fileText(top.path() / "want" / name))
          << each.name << ": " << name;
    }
  }
}

TEST(WeaponTableGit, AConflictNamesTheThreeValuesAndKeepsOurs) {
  TempDirectory top;
  PlainRunResult merge = runShell(
      MergeScript, {top.path().string(), "number,range\\n1,98\\n", "number,range\\n1,99\\n", ""});
  EXPECT_NE(merge.err.find(
                "weapon-table: OBPZ: conflict: weapon 1 \"57mm Gun\", range: base 41, ours 99, "
                "theirs 98; kept ours\n"),
            std::string::npos)
      << merge.err;
  PlainRunResult status = runShell("cd \"$1/repo\" && git status --porcelain", {top.path()});
  EXPECT_NE(status.out.find("UU OBPZ"), std::string::npos) << status.out;
}

TEST(WeaponTableGit, LogShowsAChangedWeaponAsALineOfTheTable) {
  TempDirectory top;
  runShell(MergeScript, {top.path().string(), "number,range\\n1,99\\n", "", ""});
  PlainRunResult log = runShell("cd \"$1/repo\" && git log -p -1 other -- OBPZ", {top.path()});
  EXPECT_NE(log.out.find("\n-1,57mm Gun,"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find(",99,"), std::string::npos) << log.out;
}

}  // namespace
}  // namespace e2e
