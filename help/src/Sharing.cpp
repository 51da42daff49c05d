// Sharing the current page: the services the desktop offers among e-mail, message and reading
// list (here e-mail, a mailto: URL for the desktop's mail program), the window they start from.
#include <QVHelp/QVHelpManager.h>

#include "EntryFields.h"
#include <qv/foundation/URL.h>

namespace qv::help {

bool QVHelpManager::canShare() const {
    if (myHistoryIndex == 0 || myHistoryIndex > myHistory.size()) return false;
    // Only the recognition: answering must not run the search again.
    return !searchTermOfURL(myHistory[myHistoryIndex - 1]).has_value();
}

std::vector<std::string> QVHelpManager::sharingServicesForItems(const std::vector<qv::foundation::URL>&) const {
    std::vector<std::string> services;
    // Messages and reading lists have no desktop-wide service here; they are left out.
    if (myDesktop && myDesktop->hasHandlerForScheme("mailto")) services.push_back(ComposeEmailService);
    return services;
}

void QVHelpManager::shareHelp(qv::ui::Control&) {
    if (!canShare()) return;
    const std::vector<qv::foundation::URL> items = {myHistory[myHistoryIndex - 1]};
    const auto services = sharingServicesForItems(items);
    // The toolkit has no sharing picker: with the one service this desktop offers there is
    // nothing to choose, so the first one is taken.
    if (!services.empty()) sharingServicePickerDidChooseSharingService(services.front(), items);
}

bool QVHelpManager::sharingServicePickerDidChooseSharingService(const std::string& service,
                                                                const std::vector<qv::foundation::URL>& items) {
    if (service != ComposeEmailService || items.empty() || !myDesktop) return false;
    const auto& page = items.front();
    std::string subject;
    if (const auto path = page.URLByDeletingFragment().filePath()) {
        if (const auto entry = myHelpFiles.find(*path); entry != myHelpFiles.end()) {
            subject = entryText(*entry->second, "title");
        }
    }
    if (subject.empty()) {
        const auto title = helpBundleDictionaryValue("HPDBookTitle");
        if (title && title->string()) subject = *title->string();
    }
    const auto mail =
        qv::foundation::URL::URLWithString("mailto:?subject=" + qv::foundation::URL::percentEncoded(subject) +
                                           "&body=" + qv::foundation::URL::percentEncoded(page.absoluteString()));
    return mail && myDesktop->openURL(*mail);
}

qv::ui::Rect QVHelpManager::sharingServiceSourceFrameOnScreen() const {
    if (!myWindow || !myWindow->contentView()) return {};
    // The content view fills the content rectangle, which is already in screen coordinates.
    return myWindow->contentRect();
}

std::optional<qv::ui::Image> QVHelpManager::sharingServiceTransitionImage() const {
    if (!myWindow || !myWindow->contentView()) return std::nullopt;
    return myWindow->contentView()->snapshot();
}

}  // namespace qv::help
