#include "qv/foundation/TextFolding.h"

#include <gtest/gtest.h>

namespace qv::foundation {
namespace {

TEST(TextFolding, FoldsCaseAndMarksAlikeInComposedAndDecomposedForms) {
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Plain ASCII Text 123", "plain ascii text 123"},
        {"Caf\xC3\xA9", "cafe"},       // é composed
        {"CAFE\xCC\x81", "cafe"},      // E + combining acute
        {"\xC3\x89t\xC3\xA9", "ete"},  // Été
        {"Stra\xC3\x9F"
         "e",
         "strasse"},  // ß folds to ss
        {"\xC3\x85ngstr\xC3\xB6m", "angstrom"},
        {"\xCE\xA3\xCE\x8F\xCE\xA3", "\xCF\x83\xCF\x89\xCF\x83"},  // ΣΏΣ → σωσ
        {"\xC3\xA9\xCC\x81x", "ex"},                               // é with a second, combining acute
        {"\xC2\xB5m \xC3\x86on", "\xCE\xBCm \xC3\xA6on"},          // µ folds to μ, Æ to æ
        {"\xC3\xBF\xC3\x80\xC3\x87\xC2\xA0", "yac\xC2\xA0"},       // ÿÀÇ and a no-break space
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(foldedForSearch(c.text), c.folded) << c.text;
}

TEST(TextFolding, ContainsIgnoresCaseAndAccentsButKeepsOrderAndSpacing) {
    const std::string text = "The Storage Scanner walks the tree; r\xC3\xA9sum\xC3\xA9 of sizes.";
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics(text, "storage scanner"));
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics(text, "RESUME"));
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics(text, "re\xCC\x81sume\xCC\x81"));
    EXPECT_FALSE(containsIgnoringCaseAndDiacritics(text, "scanner storage"));
    EXPECT_FALSE(containsIgnoringCaseAndDiacritics(text, "storage  scanner"));
    EXPECT_TRUE(containsIgnoringCaseAndDiacritics(text, ""));
}

}  // namespace
}  // namespace qv::foundation
