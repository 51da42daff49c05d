// The help pages' script: the font size the viewer asks for, pictures shown enlarged through
// the viewer's "preview" handler, and the results page's "Show all" and web search.
function postToViewer(name, body) {
  if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[name]) {
    window.webkit.messageHandlers[name].postMessage(body);
  } else if (window[name] && window[name].postMessage) {
    window[name].postMessage(body);
  }
}

function setFontSize(size) {
  document.documentElement.style.setProperty("--base-size", size + "px");
}

function showPreview(name) {
  postToViewer("preview", name);
  return false;
}

function showall() {
  document.body.classList.add("showall");
}

function searchweb() {
  postToViewer("help", "searchweb");
}
