// The script bridge: the page's messages up, value changes and focus state down.
#include <QVKit/QVStructuredData.h>
#include <QVKit/QVWebView.h>
#include <QVKit/ScriptRunner.h>

#include <qv/core/Format.h>
#include <qv/foundation/JSON.h>
#include <qv/foundation/MainQueue.h>
#include <qv/foundation/ProcessLog.h>

#include "TextReplacement.h"

namespace qv::kit {
namespace {

using qv::core::Value;

// A message body as an object; a body that is no JSON object reads as one without fields. A
// page may post the object or a text holding it (the engines hand either over as JSON text).
qv::core::Dictionary messageObject(const std::string& body) {
    const auto bytesOf = [](const std::string& text) {
        return qv::core::ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    auto object = readJSONData(bytesOf(body));
    if (object && object->string()) object = readJSONData(bytesOf(*object->string()));
    return object && object->dictionary() ? *object->dictionary() : qv::core::Dictionary{};
}

const std::string* stringField(const qv::core::Dictionary& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : found->second.string();
}

// Text placed between the quotes of the bridge's fixed script templates, some of which quote
// with apostrophes: the foundation's script literal without its quotes, the apostrophe escaped
// too, so a page-supplied name cannot end the literal.
std::string scriptStringBody(const std::string& text) {
    const std::string literal = qv::foundation::javaScriptStringLiteral(text);
    return replaceOccurrences(std::string_view(literal).substr(1, literal.size() - 2), "'", "\\'");
}

}  // namespace

void QVWebView::addScriptHandler(QVScriptHandler handler, const std::string& name) {
    if (myScriptHandlers.contains(name) || myInstalledScriptHandlers.contains(name)) return;
    myScriptHandlers.emplace(name, std::make_shared<const QVScriptHandler>(std::move(handler)));
}

void QVWebView::removeScriptHandlerForKey(const std::string& name) {
    // Only the modern engine registers names with the page; the legacy one's globals stay.
    if (myInstalledScriptHandlers.contains(name) && myWkWebView) myWkWebView->removeScriptMessageHandlerForName(name);
    myScriptHandlers.erase(name);
    myInstalledScriptHandlers.erase(name);
    myScriptRunners.erase(name);
}

void QVWebView::installScriptHandlers() {
    // The kinds take handlers differently: message handlers registered once, page globals set for every page.
    if (myWkWebView) {
        for (auto& [name, handler] : myScriptHandlers) {
            auto runner = std::make_shared<ScriptRunner>(handler);
            myWkWebView->addScriptMessageHandler(runner, name);
            myScriptRunners.insert_or_assign(name, std::move(runner));
            myInstalledScriptHandlers.insert_or_assign(name, handler);
        }
        myScriptHandlers.clear();
    } else if (myWebView) {
        for (const auto& [name, handler] : myScriptHandlers) {
            myWebView->setWindowScriptObjectValue(std::make_shared<ScriptRunner>(handler), name);
        }
    }
}

void QVWebView::executeJavaScript(const std::string& script, QVScriptCompletion completion) {
    // The kinds evaluate differently: later with a value or an error, or at once with text.
    if (myWkWebView) {
        myWkWebView->evaluateJavaScript(script, [completion = std::move(completion)](qv::core::Result<Value> result) {
            if (completion) completion(result ? *result : Value());
        });
    } else if (myWebView) {
        const std::string result = myWebView->stringByEvaluatingJavaScriptFromString(script);
        if (completion) completion(Value(result));
    }
}

std::optional<std::string> QVWebView::action(const std::string& body) {
    const qv::core::Dictionary object = messageObject(body);
    const auto field = object.find("action");
    if (field == object.end()) {
        qv::foundation::log("action not specified");
        return "error";
    }
    // Only a name the delegate listed is ever called; a name that cannot be one is told apart.
    const std::string* name = field->second.string();
    if (!name || !QVWebViewDelegate::isOperationName(*name)) {
        qv::foundation::log("Selector %@ not found", Value(name ? *name : field->second.description()));
        return "error";
    }
    const QVWebViewOperation* operation = nullptr;
    if (myDelegate) {
        const auto& operations = myDelegate->webViewOperations();
        if (const auto found = operations.find(*name); found != operations.end() && found->second) {
            operation = &found->second;
        }
    }
    if (!operation) {
        qv::foundation::log("Delegate does not respond to %@", Value(*name));
        return "error";
    }
    return (*operation)(Value(object));
}

std::optional<std::string> QVWebView::valueChanged(const std::string& body) {
    const qv::core::Dictionary object = messageObject(body);
    const std::string* keyPath = stringField(object, "bind-value");
    if (!keyPath) keyPath = stringField(object, "bind-continuousvalue");
    const auto value = object.find("value");
    if (!keyPath || value == object.end()) {
        qv::foundation::log("valueChanged binding not specified");
        return "error";
    }
    const auto binding = bindery()->bindingForKeyPath(*keyPath);
    if (!binding) return "ok";
    // The binding's object is the one registered under the path's identifier, so the write
    // goes to the path relative to it.
    if (const auto written = binding->object()->setValueForKeyPath(value->second, binding->keyPath()); !written) {
        qv::foundation::log("Failed to set %@: %@", Value(*keyPath), Value(written.error().text()));
        return "error";
    }
    return "ok";
}

std::optional<std::string> QVWebView::bindValues(const std::string& body) {
    const qv::core::Dictionary object = messageObject(body);
    if (const auto bindings = object.find("bindings"); bindings != object.end()) {
        if (!bindery()->setup() && bindings->second.array()) {
            std::weak_ptr<QVWebView> weakSelf = self();
            for (const auto& keyPath : *bindings->second.array()) {
                if (!keyPath.string()) continue;
                bindery()->bindKeyPath(*keyPath.string(),
                                       QVBindingValueBlock([weakSelf](QVBinding& binding, const Value&) {
                                           auto value = binding.object()->valueForKeyPath(binding.keyPath());
                                           const auto tell = [weakSelf, value = value ? *value : Value(),
                                                              keyPath = binding.absoluteKeyPath()] {
                                               if (auto view = weakSelf.lock()) view->changeValue(value, keyPath);
                                           };
                                           // Queued: the engine is driven from the main thread only, and a change made
                                           // while a page message is answered must not evaluate a script inside that
                                           // answer (the legacy engine's page waits for the answer).
                                           qv::foundation::MainQueue::async(tell);
                                       }),
                                       QVBindingValueChanged);
            }
        }
        std::weak_ptr<QVWebView> weakSelf = self();
        qv::foundation::MainQueue::async([weakSelf] {
            if (auto view = weakSelf.lock()) view->executeJavaScript(view->buildBindingsInitializer());
        });
    }
    bindery()->setSetup(true);
    return "ok";
}

std::string QVWebView::buildBindingsInitializer() {
    qv::core::Dictionary values;
    bindery()->enumerateBindings([&](QVBinding& binding) {
        const auto value = binding.object()->valueForKeyPath(binding.keyPath());
        // A value JSON cannot carry (bytes, a date) is left out; one that cannot be read is null.
        Value entry = value ? *value : Value();
        if (qv::foundation::writeJSONString(entry))
            values.insert_or_assign(binding.absoluteKeyPath(), std::move(entry));
    });
    const auto json = qv::foundation::writeJSONString(Value(std::move(values)));
    return qv::core::format("QVWebViewBindValuesInitialize(%@)", json.value_or("{}"));
}

void QVWebView::changeValue(const std::optional<Value>& value, const std::optional<std::string>& keyPath) {
    if (!value || !keyPath) return;
    const auto json = qv::foundation::writeJSONString(Value(qv::core::Dictionary{{"value", *value}}));
    if (!json) return;
    executeJavaScript(qv::core::format("QVWebViewBindValueChanged(\"%@\", %@)", scriptStringBody(*keyPath), *json));
}

void QVWebView::observeValueForKeyPath(const std::string& keyPath) {
    if (keyPath == "effectiveAppearance") return;
    const auto binding = bindery()->bindingForKeyPath(keyPath);
    if (!binding) return;
    // The binding's object resolves the path relative to it, as for every other read.
    const auto value = binding->object()->valueForKeyPath(binding->keyPath());
    changeValue(value ? *value : Value(), keyPath);
}

void QVWebView::saveSelection() {
    std::weak_ptr<QVWebView> weakSelf = self();
    executeJavaScript("QVWebViewDeactivate()", [weakSelf](const Value& result) {
        auto view = weakSelf.lock();
        if (!view) return;
        std::optional<qv::core::Value> saved;
        if (const auto* text = result.string()) {
            const auto bytes = qv::core::ByteView(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
            saved = readJSONData(bytes, Kind::Dictionary);
        }
        view->myFocusedElement.reset();
        view->myStartSelection.reset();
        view->myEndSelection.reset();
        if (!saved) return;
        if (const auto* element = saved->find("focusedElement"); element && element->string()) {
            view->myFocusedElement = *element->string();
        }
        // Selection offsets are numbers; anything else counts as missing.
        if (const auto* start = saved->find("startSelection"); start && start->isNumber()) {
            view->myStartSelection = *start;
        }
        if (const auto* end = saved->find("endSelection"); end && end->isNumber()) view->myEndSelection = *end;
    });
}

void QVWebView::restoreSelection() {
    if (!myFocusedElement || !myStartSelection || !myEndSelection) return;
    executeJavaScript(
        qv::core::format("QVWebViewActivate({focusedElement: '%@', startSelection: %@, endSelection: %@})",
                         scriptStringBody(*myFocusedElement), *myStartSelection, *myEndSelection));
}

void QVWebView::activate() {
    if (appearanceManager()->active()) return;
    appearanceManager()->setActive(true);
    reload();
}

void QVWebView::deactivate() {
    if (!appearanceManager()->active()) return;
    saveSelection();
    appearanceManager()->setActive(false);
    reload();
}

}  // namespace qv::kit
