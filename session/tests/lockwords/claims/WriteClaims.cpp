// Writes what each public operation's words say it does with the session lock, one line a declaration:
// "<Class::name>\t<takes>\t<releases>\t<parameters>", <takes> one of nothing, always, off-central,
// only-on-central; or, where the words speak of a lock in none of the sentences, or one of them stands apart,
// "<Class::name>\trefused\t-\t<parameters>\t<that sentence>". The tables of the operation tests read it
// (sim/testing/LockClaims.h), so that they hold every operation they call to its words. Fails, writing
// nothing, when the front end cannot read the library. The file is replaced only when its content changes,
// so that what reads it is not built again for a library edit that changes no words.

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "session/tests/lockwords/LockWords.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output file>\n";
        return 2;
    }
    const lockwords::Reading& library = lockwords::libraryAsBuilt();
    if (!library.errors.empty()) {
        for (const std::string& e : library.errors) {
            std::cerr << e << "\n";
        }
        return 1;
    }
    static const std::map<lockwords::Says, const char*> takes{{lockwords::Says::Nothing, "nothing"},
                                                              {lockwords::Says::Takes, "always"},
                                                              {lockwords::Says::TakesOffCentral, "off-central"},
                                                              {lockwords::Says::TakesOnlyOnCentral, "only-on-central"}};
    std::ostringstream claims;
    for (const lockwords::Operation& o : library.operations) {
        const lockwords::Claim claim = lockwords::claimOf(o.words);
        if (!claim.unread.empty()) {
            claims << o.name << "\trefused\t-\t" << o.parameters << "\t" << claim.unread << "\n";
            continue;
        }
        claims << o.name << "\t" << takes.at(claim.takes) << "\t" << (claim.releases ? "releases" : "-") << "\t"
               << o.parameters << "\n";
    }
    std::ifstream before(argv[1]);
    std::ostringstream was;
    was << before.rdbuf();
    if (before && was.str() == claims.str()) {
        return 0;
    }
    std::ofstream out(argv[1]);
    out << claims.str();
    return out ? 0 : 1;
}
