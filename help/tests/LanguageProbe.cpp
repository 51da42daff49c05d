// Prints what the help viewer chose for the user's language: the language folder's name, the
// results header's count text for no matches, and how many pages it indexed.
#include <QVHelp/QVHelpManager.h>

#include <qv/core/Bundle.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    qv::core::Bundle::setMainBundle(qv::core::Bundle::bundleWithPath(argv[1]));
    const auto manager = qv::help::QVHelpManager::init();
    const auto base = manager->basePath().value_or("");
    const auto page = manager->resultsPage({}).value_or("");
    const auto start = page.find("resultcount\">(");
    const auto count =
        start == std::string::npos ? std::string() : page.substr(start + 14, page.find(')', start) - start - 14);
    std::printf("%s|%s|%zu\n", base.substr(base.rfind('/') + 1).c_str(), count.c_str(), manager->helpFiles().size());
    return 0;
}
