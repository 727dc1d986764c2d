/*
 * Holds the program's one language choice and looks texts up in it. choose_language() fills an
 * index with pointers to the chosen catalogue's entries and sorts it by key; both forms of tr()
 * search that index and fall back to the key itself. Because the index only points, the catalogues
 * must stay in place while their language is active.
 */
#include "console/language.h"

#include <algorithm>
#include <string>
#include <vector>

namespace crendox {

namespace {

bool key_before(const CatalogueEntry* left, const CatalogueEntry* right) { return left->key < right->key; }

// The chosen catalogue's entries in key order, so that each text is found by halving; the
// original needs none.
class ActiveLanguage {
public:
    bool choose(std::string_view language) {
        if (language == kOriginalLanguage) {
            language_ = kOriginalLanguage;
            index_.clear();
            return true;
        }
        const std::span<const Catalogue> all = catalogues();
        const auto catalogue = std::find_if(all.begin(), all.end(),
                                            [&](const Catalogue& each) { return each.language == language; });
        if (catalogue == all.end()) {
            return false;
        }
        // The catalogue's own view is kept, not the argument, so the caller's text need not
        // outlive the call.
        language_ = catalogue->language;
        index_.clear();
        for (const CatalogueEntry& entry : catalogue->entries) {
            index_.push_back(&entry);
        }
        // entry() halves by this same order, so the two comparisons must change together.
        std::sort(index_.begin(), index_.end(), key_before);
        return true;
    }

    [[nodiscard]] std::string_view language() const { return language_; }

    [[nodiscard]] const CatalogueEntry* entry(std::string_view key) const {
        const auto found = std::lower_bound(
            index_.begin(), index_.end(), key,
            [](const CatalogueEntry* entry, std::string_view wanted) { return entry->key < wanted; });
        // The search stops at the first key not less than the wanted one: among "a" and "c",
        // looking for "b" lands on "c", so equality is tested too.
        return found != index_.end() && (*found)->key == key ? *found : nullptr;
    }

private:
    std::string_view language_ = kOriginalLanguage;
    std::vector<const CatalogueEntry*> index_;
};

ActiveLanguage& active() {
    static ActiveLanguage language;
    return language;
}

}  // namespace

bool choose_language(std::string_view language) { return active().choose(language); }

std::string_view active_language() { return active().language(); }

// A key the catalogue lacks shows in Portuguese, which the catalogues' test forbids.
std::string_view tr(std::string_view key) {
    const CatalogueEntry* entry = active().entry(key);
    return entry != nullptr ? entry->text : key;
}

std::string_view tr(std::string_view context, std::string_view key) {
    if (active_language() == kOriginalLanguage) {
        return key;
    }
    // The joined key lives only for this statement, which is enough: the entry found belongs to
    // the catalogue, and the fallback is the key without its context.
    const CatalogueEntry* entry = active().entry(std::string(context) + '\4' + std::string(key));
    return entry != nullptr ? entry->text : key;
}

}  // namespace crendox
