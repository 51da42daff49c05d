// Page assembly, loading and serving from the registry.
#include <qv/foundation/URL.h>

#include "WebViewFixture.h"
#include "testsupport/Files.h"

namespace qv::kit::test {
namespace {

using qv::testsupport::bytesOf;

// There is no line break after the last script, while styleLine ends with one, so the two can be
// joined in that order to give the expected head.
const std::string scriptLines = "    <script src=\"qvtp://source/scripts/QVWebView.js\"></script>\n"
                                "    <script src=\"qvtp://source/scripts/QVWebViewInitializeBindings.js\"></script>";
const std::string styleLine =
    "    <link href=\"qvtp://source/css/USStyles.css\" type=\"text/css\" rel=\"stylesheet\"/>\n";

// The rewriting is a plain text replacement, not HTML parsing. It looks for exactly "<head>" and
// "<body", in lower case, so a head with attributes is left alone, two heads are both filled, and
// "<bodyguard>" is split after "<body".
TEST_F(WebViewTest, HeadAndBodyAreRewrittenLiterallyWhereverTheyOccur) {
    auto view = makeView();
    view->setAppearance("Aqua");
    // Nothing has been loaded here, so the prefix that the script addresses begin with is set by
    // hand.
    view->setDynamicURLPrefix("qvtp://source");
    const std::pair<const char*, std::string> cases[] = {
        {"<head></head><body>x</body>", "<head>\n" + scriptLines + "</head><body class=\"AquaActive\">x</body>"},
        {"<head>a<head>b", "<head>\n" + scriptLines + "a<head>\n" + scriptLines + "b"},
        {"<p>no head</p><body id=\"b\">", "<p>no head</p><body class=\"AquaActive\" id=\"b\">"},
        {"<HEAD><head lang=\"en\"><BODY>", "<HEAD><head lang=\"en\"><BODY>"},
        {"<bodyguard>", "<body class=\"AquaActive\"guard>"},
        {"", ""},
    };
    for (const auto& [htmlTemplate, page] : cases) EXPECT_EQ(view->formatHTML(htmlTemplate, ""), page) << htmlTemplate;
    // Window state and appearance name are set separately and joined into one class: "DarkAqua"
    // plus "Inactive".
    view->appearanceManager()->setActive(false);
    view->setAppearance("DarkAqua");
    EXPECT_EQ(view->formatHTML("<body>", ""), "<body class=\"DarkAquaInactive\">");
}

TEST_F(WebViewTest, ALoadedPageCarriesTheStyleSheetAndBothScriptsAndTheyAreRegistered) {
    auto view = makeView();
    view->setAppearance("Aqua");
    const std::string htmlTemplate = "<html><head><title>T</title></head><body>x</body></html>";
    view->load(bytesOf(htmlTemplate));

    const std::string expected = "<html><head>\n" + styleLine + scriptLines +
                                 "<title>T</title></head><body class=\"AquaActive\">x</body></html>";
    // The base URL ends with a slash, while urlPrefix() below gives the same address without it.
    EXPECT_EQ(lastPage(modern()), std::pair(expected, std::string("qvtp://source/")));
    EXPECT_EQ(view->htmlTemplate(), htmlTemplate);
    EXPECT_EQ(view->urlPrefix(), "qvtp://source");
    EXPECT_TRUE(view->loaded());
    // The same page without loading it.
    const auto generated = view->generateHTML(bytesOf(htmlTemplate));
    ASSERT_TRUE(generated);
    // The generated bytes equal the page the engine was given, so generateHTML and load must keep
    // sharing one way of building it.
    EXPECT_EQ(std::string(generated->begin(), generated->end()), expected);

    // The calls wait for DOMContentLoaded, when the document has been parsed and its elements can
    // be found. This view has no bound objects, and the initializer gets an empty object.
    EXPECT_EQ(resourceText(*view, "/scripts/QVWebViewInitializeBindings.js"), "document.addEventListener(\n"
                                                                              "  \"DOMContentLoaded\",\n"
                                                                              "  function()\n"
                                                                              "    {\n"
                                                                              "    QVWebViewLoad();\n"
                                                                              "    QVWebViewBindValuesInitialize({});\n"
                                                                              "    QVWebViewBindValues();\n"
                                                                              "    });");
    EXPECT_NE(resourceText(*view, "/scripts/QVWebView.js").find("window.QVWebViewBindValueChanged"), std::string::npos);
    const std::string styles = resourceText(*view, "/css/USStyles.css");
    EXPECT_NE(styles.find("rgba("), std::string::npos);
    EXPECT_EQ(styles.find("Color>"), std::string::npos);  // every placeholder coloured
    // The style sheet changes with the appearance and is marked dynamic; the script does not and
    // is not. The modern scheme handler sends "no-store" for the dynamic one only.
    EXPECT_TRUE(view->dataSource()->resourceForPath("/css/USStyles.css")->dynamic());
    EXPECT_FALSE(view->dataSource()->resourceForPath("/scripts/QVWebView.js")->dynamic());
}

// This view has not been loaded. The same call after a load, as in the test above, gives the style
// sheet line as well.
TEST_F(WebViewTest, WithoutStyleSheetsTheHeadGetsTheScriptLinesOnly) {
    auto view = makeView();
    view->setDynamicURLPrefix("qvtp://source");
    const auto generated = view->generateHTML(bytesOf("<head>"));
    ASSERT_TRUE(generated);
    EXPECT_EQ(std::string(generated->begin(), generated->end()), "<head>\n" + scriptLines);
    // generateHTML registers style sheets but no scripts, and loads nothing.
    EXPECT_EQ(resourceText(*view, "/scripts/QVWebView.js"), "(none)");
    EXPECT_TRUE(myProvider->modernEngines().empty());
    // The byte 0xC3 opens a two-byte UTF-8 sequence and needs a byte from 0x80 to 0xBF after it.
    // 0x28 is outside that range, so the template is refused and no page comes back.
    EXPECT_EQ(view->generateHTML(bytesOf("\xc3\x28")), std::nullopt);
}

TEST_F(WebViewTest, TheModernSchemeHandlerServesTheRegistry) {
    auto view = makeView();
    view->load(bytesOf("<head>"));
    struct Case {
        const char* url;
        std::vector<std::string> events;
        std::map<std::string, std::string> headers;
    };
    // The second row differs from the first only in its host and gets the same answer: resources
    // are found by path alone.
    const Case cases[] = {
        {"qvtp://source/css/USStyles.css", {"response", "data", "finish"}, {{"Cache-Control", "no-store"}}},
        {"qvtp://other/css/USStyles.css", {"response", "data", "finish"}, {{"Cache-Control", "no-store"}}},
        {"qvtp://source/scripts/QVWebView.js", {"response", "data", "finish"}, {}},
        {"qvtp://source/css/Missing.css", {"fail"}, {}},
    };
    for (const auto& c : cases) {
        const auto task = modern().startSchemeTask(c.url);
        ASSERT_TRUE(task) << c.url;
        EXPECT_EQ(task->events(), c.events) << c.url;
        // A found resource is answered with a response, its data and a finish; a missing one with
        // a single failure and no response at all, so 404 is the code of an error and not an HTTP
        // status.
        if (task->response()) {
            EXPECT_EQ(task->response()->statusCode(), 200);
            EXPECT_EQ(task->response()->HTTPVersion(), "HTTP/1.1");
            EXPECT_EQ(task->response()->allHeaderFields(), c.headers) << c.url;
            EXPECT_EQ(task->response()->MIMEType(), std::nullopt);
            EXPECT_EQ(task->data(), view->dataSource()->resourceForPath(task->request().url().path())->data());
        } else {
            ASSERT_TRUE(task->error());
            EXPECT_EQ(task->error()->code(), 404);
            EXPECT_EQ(task->error()->userInfo().at(qv::web::NSLocalizedDescriptionKey),
                      qv::core::Value("Resource not found: /css/Missing.css"));
        }
    }
}

TEST_F(WebViewTest, LoadingURLsFilesAndBrokenTemplates) {
    auto view = makeView();
    view->reload();  // before any load: nothing at all
    EXPECT_TRUE(myProvider->modernEngines().empty());

    // A registered qvtp page is shown as a template on the private base.
    view->dataSource()->addResource(bytesOf("<body>registered"), "/page.html", "text/html");
    // The registry is asked first. A hit goes through the same rewriting as a template and reaches
    // the engine as page text, so no request is made and url() stays empty.
    view->loadURL(*qv::foundation::URL::URLWithString("qvtp://source/page.html"));
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"AquaActive\">registered");
    EXPECT_EQ(lastPage(modern()).second, "qvtp://source/");
    EXPECT_EQ(view->url(), std::nullopt);

    // Any other URL is requested, and reloads request it again.
    view->loadURL(*qv::foundation::URL::URLWithString("https://example.org/doc"));
    view->reload();
    // One request came from loadURL and one from reload.
    EXPECT_EQ(modern().callsNamed("loadRequest").size(), 2u);
    EXPECT_EQ(view->url()->absoluteString(), "https://example.org/doc");

    // A template asked for later is shown, not the outside page.
    const std::string file = myDirectory.write("a/b/page.html", "<body>file");
    view->loadFileURL(qv::foundation::URL::fileURLWithPath(file));
    EXPECT_EQ(lastPage(modern()).first, "<body class=\"AquaActive\">file");
    // The base is the directory of the file, with its closing slash, so a relative link in
    // a/b/page.html is looked up in a/b/.
    EXPECT_EQ(lastPage(modern()).second,
              qv::foundation::URL::fileURLWithPath(myDirectory / "a/b/", true).absoluteString());
    // Only the base moved to the file's directory; the prefix still points to the registry.
    EXPECT_EQ(view->dynamicURLPrefix(), "qvtp://source");
    view->reload();
    // The count is still 2: after a template, reload shows that template again and does not go
    // back to the URL requested earlier.
    EXPECT_EQ(modern().callsNamed("loadRequest").size(), 2u);

    // Unreadable or not UTF-8: no page text reaches the engine.
    const auto pages = modern().callsNamed("loadHTMLString").size();
    view->loadFileURL(qv::foundation::URL::fileURLWithPath(myDirectory / "missing.html"), "file:///x/");
    // 0xFF cannot occur anywhere in UTF-8, so the whole template is refused, although the rest of
    // it is plain ASCII.
    view->load(bytesOf("\xff<body>"));
    EXPECT_EQ(modern().callsNamed("loadHTMLString").size(), pages);
    // A failed load also forgets the earlier template, yet the view still counts as loaded, so
    // loaded() does not tell whether a page is there.
    EXPECT_EQ(view->htmlTemplate(), std::nullopt);
    EXPECT_TRUE(view->loaded());
}

}  // namespace
}  // namespace qv::kit::test
