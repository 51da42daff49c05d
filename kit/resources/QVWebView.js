// The page side of the kit's web view.
//
// Authoring: an element with a "bind-value" attribute (say bind-value="prefs.name") shows that
// native value and sends the new one when it is committed; "bind-continuousvalue" sends it on
// every edit. An element with an "action" attribute sends that action when clicked, with the
// element's id, its value and its data-* attributes. QVWebViewLog(text) writes to the
// application's log.
//
// The view calls: QVWebViewLoad(), QVWebViewBindValuesInitialize(values) and
// QVWebViewBindValues() once the document is parsed; QVWebViewBindValueChanged(keyPath,
// {value: v}) when a native value changes; QVWebViewDeactivate() (returning the focus and
// selection as JSON text) and QVWebViewActivate(saved) as the window's state changes.
(function () {
    "use strict";

    var bindAttributes = ["bind-value", "bind-continuousvalue"];

    // Messages go through the engine's message handlers where it has them, else through the
    // global object of the same name, whose postMessage answers at once. Both take the object.
    function post(name, message) {
        var handlers = window.webkit && window.webkit.messageHandlers;
        if (handlers && handlers[name]) {
            handlers[name].postMessage(message);
            return undefined;
        }
        var runner = window[name];
        if (runner && typeof runner.postMessage === "function") {
            return runner.postMessage(message);
        }
        return undefined;
    }

    function boundElements(keyPath) {
        var found = [];
        bindAttributes.forEach(function (attribute) {
            var elements = document.querySelectorAll("[" + attribute + "]");
            for (var i = 0; i < elements.length; ++i) {
                if (keyPath === undefined || elements[i].getAttribute(attribute) === keyPath) {
                    found.push(elements[i]);
                }
            }
        });
        return found;
    }

    function keyPathOf(element) {
        for (var i = 0; i < bindAttributes.length; ++i) {
            if (element.hasAttribute(bindAttributes[i])) {
                return {attribute: bindAttributes[i], keyPath: element.getAttribute(bindAttributes[i])};
            }
        }
        return null;
    }

    function valueOf(element) {
        var type = (element.getAttribute("type") || "").toLowerCase();
        if (type === "checkbox" || type === "radio") return element.checked;
        if (type === "range" || type === "number") return Number(element.value);
        if ("value" in element && element.tagName !== "LI") return element.value;
        return element.textContent;
    }

    function showList(element, items) {
        var itemTag = element.tagName === "SELECT" ? "option" : "li";
        var selected = element.tagName === "SELECT" ? element.value : null;
        while (element.firstChild) element.removeChild(element.firstChild);
        items.forEach(function (item) {
            var entry = document.createElement(itemTag);
            entry.textContent = item === null || item === undefined ? "" : String(item);
            if (itemTag === "option") entry.value = entry.textContent;
            element.appendChild(entry);
        });
        if (selected !== null) element.value = selected;
    }

    function show(element, value) {
        var type = (element.getAttribute("type") || "").toLowerCase();
        if (Array.isArray(value)) {
            showList(element, value);
        } else if (type === "checkbox" || type === "radio") {
            element.checked = Boolean(value);
        } else if ("value" in element && element.tagName !== "LI" && element.tagName !== "BUTTON") {
            var text = value === null || value === undefined ? "" : String(value);
            if (element.value === text) return;
            // A new value for the field being edited keeps its caret and selection.
            var keep = element === document.activeElement && typeof element.selectionStart === "number";
            var start = keep ? element.selectionStart : 0, end = keep ? element.selectionEnd : 0;
            element.value = text;
            if (keep) element.setSelectionRange(Math.min(start, text.length), Math.min(end, text.length));
        } else {
            element.textContent = value === null || value === undefined ? "" : String(value);
        }
    }

    function sendValue(element) {
        var bound = keyPathOf(element);
        if (!bound) return;
        var message = {value: valueOf(element)};
        message[bound.attribute] = bound.keyPath;
        post("valueChanged", message);
    }

    function sendAction(element) {
        var message = {action: element.getAttribute("action")};
        if (element.id) message.id = element.id;
        if ("value" in element) message.value = valueOf(element);
        for (var key in element.dataset) message[key] = element.dataset[key];
        return post("action", message);
    }

    window.QVWebViewLog = function (text) {
        return post("logmessage", String(text));
    };

    window.QVWebViewLoad = function () {
        boundElements().forEach(function (element) {
            var bound = keyPathOf(element);
            var continuous = bound.attribute === "bind-continuousvalue";
            element.addEventListener(continuous ? "input" : "change", function () {
                sendValue(element);
            });
        });
        var actions = document.querySelectorAll("[action]");
        for (var i = 0; i < actions.length; ++i) {
            (function (element) {
                element.addEventListener("click", function (event) {
                    if (element.tagName === "A" || element.tagName === "FORM") event.preventDefault();
                    sendAction(element);
                });
            })(actions[i]);
        }
    };

    window.QVWebViewBindValuesInitialize = function (values) {
        if (!values) return;
        Object.keys(values).forEach(function (keyPath) {
            boundElements(keyPath).forEach(function (element) {
                show(element, values[keyPath]);
            });
        });
    };

    window.QVWebViewBindValues = function () {
        var keyPaths = [];
        boundElements().forEach(function (element) {
            var keyPath = keyPathOf(element).keyPath;
            if (keyPaths.indexOf(keyPath) < 0) keyPaths.push(keyPath);
        });
        post("bindValues", {bindings: keyPaths});
    };

    window.QVWebViewBindValueChanged = function (keyPath, change) {
        boundElements(keyPath).forEach(function (element) {
            // The field being typed in keeps its text; it is the source of the change.
            if (element === document.activeElement && keyPathOf(element).attribute === "bind-continuousvalue") return;
            show(element, change ? change.value : undefined);
        });
    };

    // The focused field and its selection, kept as they change: by the time the view asks, the
    // window may already have taken the focus away from the page.
    var lastFocus = {};

    function remember(element) {
        if (!element || element === document.body || !element.id) return;
        var saved = {focusedElement: element.id};
        try {
            if (typeof element.selectionStart === "number") {
                saved.startSelection = element.selectionStart;
                saved.endSelection = element.selectionEnd;
            }
        } catch (notText) {
            // Check boxes and sliders have no selection.
        }
        lastFocus = saved;
    }

    ["focusin", "focusout", "select", "keyup", "mouseup"].forEach(function (type) {
        document.addEventListener(type, function (event) { remember(event.target); }, true);
    });
    document.addEventListener("selectionchange", function () { remember(document.activeElement); });

    window.QVWebViewDeactivate = function () {
        remember(document.activeElement);
        return JSON.stringify(lastFocus);
    };

    window.QVWebViewActivate = function (saved) {
        if (!saved || !saved.focusedElement) return;
        var restore = function () {
            var element = document.getElementById(saved.focusedElement);
            if (!element) return;
            element.focus();
            try {
                if (typeof element.setSelectionRange === "function") {
                    element.setSelectionRange(saved.startSelection, saved.endSelection);
                }
            } catch (notText) {
                // As above: no selection to restore.
            }
        };
        // Called before the page has loaded (its fields may not have their values yet), it
        // waits for the load.
        if (document.readyState === "complete") {
            restore();
        } else {
            window.addEventListener("load", restore);
        }
    };
})();
