/*
 * Supplies the Storage page as two constant strings, one with its markup and script and one with
 * its style sheet. State comes in as text: JSON placed in three hidden elements wakes a mutation
 * observer, and the script parses it and rebuilds the tree, picture and path, the comparison or
 * the volumes table from scratch. User input goes the other way, as messages holding an action
 * name and a folder id, row or volume index, and the script changes no selection itself but waits
 * for the next state. The two strings depend on each other through class names and the row height,
 * so change them together.
 */
#include "StoragePageMarkup.h"

namespace qv::app {

// The tree holds only the rows it was sent: a spacer rowCount * 22 pixels high gives the scrollbar
// its range, and each row sits at (first + i) * 22. Scrolling outside those rows asks for more,
// starting 20 above the top visible one. With rows 0 to 59 present and scrollTop at 2200, the top
// row is 100 and 18 fit in view; 118 is past 60, so showRows: goes out with first 80. askedFirst
// keeps further scroll events from repeating that request until drawTree sets it to the start of
// the rows that arrived, and requestAnimationFrame limits the check to once a frame.
const char* storagePageBody() {
    // The PAGE delimiter is required, since the script itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string. Text in double braces stands bare
    // as an expression inside the script, so what replaces it there must be a quoted string
    // literal, unlike in the markup. The script looks up its elements as it runs and so must stay
    // after them; it also draws once at the start, because an observer reports only later changes.
    // Names are set through textContent, so a folder called a<b shows as written. Rebuilding the
    // picture destroys a focused tile, hence focus moves to the first folder tile or the picture.
    return R"PAGE(<h2>{{Storage}}</h2>
<div class="row">
  <label>{{Folder}} <input id="folder" type="text" size="52" bind-value="storage.folder"></label>
  <button id="choose" action="chooseFolder:">{{Choose…}}</button>
  <button id="scan" class="default" action="startScan:">{{Scan}}</button>
  <button id="cancel" action="cancelScan:">{{Cancel}}</button>
</div>
<div class="row">
  <progress id="progress" max="100" bind-value="storage.progress"></progress>
  <span id="percent" bind-value="storage.progress"></span>&#8201;%
</div>
<p id="status" class="secondary" bind-value="storage.status"></p>
<div class="storage-split">
  <section class="tree-pane" aria-label="{{Folders by size}}">
    <div class="tree-head"><span>{{Folder}}</span><span>{{Size}}</span><span>{{Share}} <button id="help-folder-tree" class="help" title="{{Help on the folder tree}}" aria-label="{{Help on the folder tree}}" action="showHelpAnchor:" data-anchor="folder-tree">?</button></span></div>
    <div id="tree" class="tree" tabindex="0" role="tree" aria-label="{{Folders, largest first}}"><div id="tree-space"></div></div>
  </section>
  <section class="picture-pane" aria-label="{{Picture of the folder}}">
    <div class="picture-head"><nav id="crumbs" class="crumbs" aria-label="{{Path}}"></nav><button id="help-storage-picture" class="help" title="{{Help on the picture}}" aria-label="{{Help on the picture}}" action="showHelpAnchor:" data-anchor="storage-picture">?</button></div>
    <div class="row actions">
      <button id="up" action="goUp:" title="{{Show the folder above (Backspace)}}">{{Up}}</button>
      <button id="open" action="openFolder:">{{Open}}</button>
      <button id="copy" action="copyPath:">{{Copy Path}}</button>
      <button id="trash" action="trashFolder:">{{Move to Trash…}}</button>
      <button id="help-folder-actions" class="help" title="{{Help on opening and the trash}}" aria-label="{{Help on opening and the trash}}" action="showHelpAnchor:" data-anchor="folder-actions">?</button>
    </div>
    <svg id="picture" class="picture" viewBox="0 0 480 320" tabindex="0" role="group" aria-label="{{Folders in the selected folder}}"></svg>
    <p id="selection" class="secondary"></p>
  </section>
</div>
<section class="volumes" aria-label="{{Volumes}}">
  <h3>{{Volumes}} <button id="refresh-volumes" action="refreshVolumes:" title="{{Read the mount table again}}">{{Refresh}}</button> <button id="help-volumes" class="help" title="{{Help on the volumes}}" aria-label="{{Help on the volumes}}" action="showHelpAnchor:" data-anchor="volumes">?</button></h3>
  <table id="volumes" class="volumes-table">
    <thead><tr><th>{{Mount point}}</th><th>{{Type}}</th><th>{{Size}}</th><th>{{Used}}</th><th>{{Free}}</th><th>{{Used %}}</th><th></th></tr></thead>
    <tbody></tbody>
  </table>
</section>
<section class="compare" aria-label="{{Compare with a saved report}}">
  <h3>{{Compare with a saved report}} <button id="help-compare-reports" class="help" title="{{Help on comparisons}}" aria-label="{{Help on comparisons}}" action="showHelpAnchor:" data-anchor="compare-reports">?</button></h3>
  <div class="row">
    <label>{{Report}} <input id="report" type="text" size="52" bind-value="storage.report"></label>
    <button id="compare" action="compareWithReport:">{{Compare}}</button>
  </div>
  <p id="comparison-summary" class="secondary"></p>
  <table id="comparison" class="comparison">
    <thead><tr><th>{{Change}}</th><th>{{Folder}}</th><th>{{Then}}</th><th>{{Now}}</th></tr></thead>
    <tbody></tbody>
  </table>
</section>
<div id="tree-state" hidden bind-value="storage.tree"></div>
<div id="comparison-state" hidden bind-value="storage.comparison"></div>
<div id="volumes-state" hidden bind-value="storage.volumes"></div>
<script>
(function () {
  "use strict";
  var ROW = 22, SVG = "http://www.w3.org/2000/svg";
  var state = null, askedFirst = 0, scrollPending = false;
  var tree = document.getElementById("tree"), space = document.getElementById("tree-space");
  var picture = document.getElementById("picture"), crumbs = document.getElementById("crumbs");

  function send(action, data) {
    data = data || {};
    data.action = action;
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.action) handlers.action.postMessage(data);
  }
  function make(tag, className, text) {
    var element = document.createElement(tag);
    if (className) element.className = className;
    if (text !== undefined) element.textContent = text;
    return element;
  }
  function svg(tag, attributes) {
    var element = document.createElementNS(SVG, tag);
    for (var name in attributes) element.setAttribute(name, attributes[name]);
    return element;
  }

  function drawTree() {
    space.style.height = (state.rowCount * ROW) + "px";
    space.textContent = "";
    state.rows.forEach(function (row, i) {
      var line = make("div", "folder-row" + (row.id === state.selected ? " selected" : ""));
      line.id = "folder-" + row.id;
      line.style.top = ((state.first + i) * ROW) + "px";
      line.setAttribute("role", "treeitem");
      line.setAttribute("aria-level", String(row.depth + 1));
      line.setAttribute("aria-selected", row.id === state.selected ? "true" : "false");
      if (row.kids) line.setAttribute("aria-expanded", row.open ? "true" : "false");
      line.dataset.folder = row.id;
      var twisty = make("span", "twisty", row.kids ? (row.open ? "\u25BE" : "\u25B8") : "");
      twisty.style.marginLeft = (row.depth * 14) + "px";
      twisty.addEventListener("click", function (event) {
        event.stopPropagation();
        send("toggleFolder:", {folder: row.id});
      });
      var bar = make("span", "bar");
      var fill = make("span", "fill");
      fill.style.width = (row.share * 100).toFixed(1) + "%";
      bar.appendChild(fill);
      bar.title = {{%@ % of the folder above}}.replace("%@", (row.share * 100).toFixed(1));
      line.append(twisty, make("span", "name", row.name), make("span", "size", row.size), bar);
      line.addEventListener("click", function () { send("selectFolder:", {folder: row.id}); });
      line.addEventListener("dblclick", function () { send("toggleFolder:", {folder: row.id}); });
      space.appendChild(line);
    });
    tree.setAttribute("aria-activedescendant", "folder-" + state.selected);
    if (state.reveal && state.selectedRow >= 0) {
      var top = state.selectedRow * ROW;
      if (top < tree.scrollTop || top + ROW > tree.scrollTop + tree.clientHeight) {
        tree.scrollTop = Math.max(0, top - tree.clientHeight / 2);
      }
    }
    askedFirst = state.first;
  }

  function drawPicture() {
    var keepFocus = picture.contains(document.activeElement);
    picture.textContent = "";
    state.tiles.forEach(function (tile, i) {
      var group = svg("g", {"class": "tile " + tile.kind + " shade" + (i % 6)});
      group.appendChild(svg("rect", {x: tile.x, y: tile.y, width: tile.w, height: tile.h}));
      var title = svg("title", {});
      title.textContent = tile.name + " \u2014 " + tile.size;
      group.appendChild(title);
      if (tile.w > 56 && tile.h > 30) {
        var label = svg("text", {x: tile.x + 5, y: tile.y + 15});
        label.textContent = tile.name;
        var size = svg("text", {x: tile.x + 5, y: tile.y + 28, "class": "size"});
        size.textContent = tile.size;
        var clip = "clip" + i;
        var clipPath = svg("clipPath", {id: clip});
        clipPath.appendChild(svg("rect", {x: tile.x, y: tile.y, width: Math.max(0, tile.w - 3), height: tile.h}));
        group.append(clipPath, label, size);
        label.setAttribute("clip-path", "url(#" + clip + ")");
        size.setAttribute("clip-path", "url(#" + clip + ")");
      }
      if (tile.kind === "folder") {
        group.setAttribute("tabindex", "0");
        group.setAttribute("role", "button");
        group.setAttribute("aria-label", tile.name + ", " + tile.size);
        group.dataset.folder = tile.id;
        group.addEventListener("click", function () { send("selectFolder:", {folder: tile.id}); });
        group.addEventListener("keydown", function (event) {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            send("selectFolder:", {folder: tile.id});
          }
        });
      }
      picture.appendChild(group);
    });
    if (keepFocus) {
      var first = picture.querySelector("g[tabindex]");
      (first || picture).focus();
    }
  }

  function drawCrumbs() {
    crumbs.textContent = "";
    state.crumbs.forEach(function (crumb, i) {
      if (i > 0) crumbs.appendChild(make("span", "separator", "\u203A"));
      var button = make("button", "crumb", crumb.name);
      if (i === state.crumbs.length - 1) button.setAttribute("aria-current", "location");
      button.addEventListener("click", function () { send("selectFolder:", {folder: crumb.id}); });
      crumbs.appendChild(button);
    });
    document.getElementById("selection").textContent = state.selectedText;
    document.getElementById("up").disabled = state.crumbs.length < 2;
    document.getElementById("trash").disabled = !state.canAct || state.crumbs.length < 2;
    document.getElementById("open").disabled = !state.canAct;
    document.getElementById("copy").disabled = !state.canAct;
  }

  function draw() {
    var text = document.getElementById("tree-state").textContent;
    if (!text) return;
    state = JSON.parse(text);
    drawTree();
    drawPicture();
    drawCrumbs();
    // What was drawn last, for tests and the benchmark.
    window.storageDrawn = state.serial;
  }

  function drawComparison() {
    var text = document.getElementById("comparison-state").textContent;
    var body = document.querySelector("#comparison tbody");
    body.textContent = "";
    if (!text) return;
    var comparison = JSON.parse(text);
    document.getElementById("comparison-summary").textContent = comparison.summary;
    comparison.rows.forEach(function (change) {
      var row = make("tr", change.kind);
      var mark = make("td", "change", (change.kind === "grown" ? "\u25B2 " : change.kind === "same" ? "" : "\u25BC ") + change.change);
      row.append(mark, make("td", "path", change.path), make("td", "then", change.then), make("td", "now", change.now));
      body.appendChild(row);
    });
  }
  function drawVolumes() {
    var text = document.getElementById("volumes-state").textContent;
    var body = document.querySelector("#volumes tbody");
    body.textContent = "";
    if (!text) return;
    JSON.parse(text).forEach(function (volume, i) {
      var row = make("tr");
      var meter = make("td", "percent");
      var bar = make("span", "bar");
      var fill = make("span", "fill" + (volume.percent >= 90 ? " full" : ""));
      fill.style.width = volume.percent + "%";
      bar.appendChild(fill);
      meter.append(bar, make("span", "figure", volume.percent + " %"));
      var scan = make("button", "scan-volume", {{Scan}});
      scan.id = "scan-volume-" + i;
      scan.setAttribute("aria-label", {{Scan %@}}.replace("%@", volume.mount));
      scan.addEventListener("click", function () { send("scanVolume:", {volume: i}); });
      var action = make("td");
      action.appendChild(scan);
      row.append(make("td", "mount", volume.mount), make("td", "type", volume.type), make("td", "size", volume.size),
                 make("td", "used", volume.used), make("td", "free", volume.free), meter, action);
      body.appendChild(row);
    });
  }
  new MutationObserver(drawVolumes).observe(document.getElementById("volumes-state"),
                                            {childList: true, characterData: true, subtree: true});
  drawVolumes();
  new MutationObserver(drawComparison).observe(document.getElementById("comparison-state"),
                                               {childList: true, characterData: true, subtree: true});
  drawComparison();
  new MutationObserver(draw).observe(document.getElementById("tree-state"),
                                     {childList: true, characterData: true, subtree: true});

  tree.addEventListener("scroll", function () {
    if (scrollPending || !state) return;
    scrollPending = true;
    requestAnimationFrame(function () {
      scrollPending = false;
      var first = Math.max(0, Math.floor(tree.scrollTop / ROW) - 20);
      var shown = Math.ceil(tree.clientHeight / ROW);
      var last = state.first + state.rows.length;
      if (first < state.first || Math.floor(tree.scrollTop / ROW) + shown > last) {
        if (first !== askedFirst) {
          askedFirst = first;
          send("showRows:", {first: first});
        }
      }
    });
  });
  tree.addEventListener("keydown", function (event) {
    var keys = {ArrowDown: 1, ArrowUp: -1, PageDown: 15, PageUp: -15};
    if (event.key in keys) {
      send("moveSelection:", {by: keys[event.key]});
    } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
      send("treeKey:", {key: event.key === "ArrowRight" ? "expand" : "collapse"});
    } else if (event.key === "Home" || event.key === "End") {
      send("moveSelection:", {by: event.key === "Home" ? -1e9 : 1e9});
    } else {
      return;
    }
    event.preventDefault();
  });
  picture.addEventListener("keydown", function (event) {
    if (event.key === "Backspace" || (event.altKey && event.key === "ArrowUp")) {
      event.preventDefault();
      send("goUp:", {});
    }
  });
  draw();
})();
</script>)PAGE";
}

// Names in angle brackets stand for colours and must be replaced before the text is valid CSS. The
// 22px height of .folder-row has to equal ROW in the script, or rows overlap and scroll positions
// map to the wrong rows. Tile i gets class shade(i % 6), so tile 7 uses shade1, and the script's
// modulus must match the six shades here. The picture's 3 / 2 aspect ratio equals its 480 by 320
// viewBox, so the drawing fills the box without margins. The tree's heading and rows share the
// 76px and 90px columns and the 6px side padding, which keeps sizes and bars under their titles.
const char* storagePageStyle() {
    // Several rules win only by coming later at equal specificity: .selected over the even-row
    // stripe, and .files and .rest over the shades, whose fill-opacity they set back to 1. Moving
    // them up would hide the selection on even rows and leave those tiles translucent. The zero
    // min-width lets both panes shrink below their content, so long folder names end in an
    // ellipsis instead of widening the page. The position on #tree-space makes the absolutely
    // placed rows count from the spacer's top. This raw string has no delimiter word, so a closing
    // parenthesis directly before a double quote would end it early.
    return R"(.storage-split { display: flex; gap: 14px; align-items: flex-start; }
.tree-pane { flex: 1 1 50%; min-width: 0; }
.picture-pane { flex: 1 1 50%; min-width: 0; }
.tree-head { display: grid; grid-template-columns: 1fr 76px 90px; font-size: 11px; color: <secondaryTextColor>; padding: 0 6px 3px; }
.tree { position: relative; height: 390px; overflow-y: auto; border: 1px solid <separatorColor>; background-color: <controlBackgroundColor>; }
.tree:focus { outline: none; box-shadow: 0 0 0 3px <focusRingColor>; }
#tree-space { position: relative; }
.folder-row { position: absolute; left: 0; right: 0; height: 22px; line-height: 22px; display: grid; grid-template-columns: auto 1fr 76px 90px; padding: 0 6px; white-space: nowrap; cursor: default; }
.folder-row:nth-child(even) { background-color: <alternatingRowColor>; }
.folder-row.selected { background-color: <selectedTextBackgroundColor>; }
.folder-row .twisty { display: inline-block; width: 14px; color: <secondaryTextColor>; }
.folder-row .name { overflow: hidden; text-overflow: ellipsis; }
.folder-row .size { text-align: right; padding-right: 8px; font-variant-numeric: tabular-nums; }
.folder-row .bar { align-self: center; height: 8px; border-radius: 4px; background-color: <separatorColor>; overflow: hidden; }
.folder-row .fill { display: block; height: 100%; background-color: <controlColor>; }
.picture-head { display: flex; align-items: center; gap: 6px; }
.picture-head .crumbs { flex: 1; }
.tree-head .help, h3 .help, .actions .help { width: 18px; height: 18px; font-size: 11px; margin-left: 4px; }
.crumbs { display: flex; flex-wrap: wrap; align-items: center; gap: 2px; min-height: 24px; }
.crumbs .crumb { border: none; background: none; box-shadow: none; padding: 1px 4px; color: <linkColor>; }
.crumbs .crumb[aria-current] { color: <textColor>; font-weight: bold; }
.crumbs .separator { color: <secondaryTextColor>; }
.actions { margin: 4px 0 6px; }
.picture { width: 100%; aspect-ratio: 3 / 2; display: block; border: 1px solid <separatorColor>; background-color: <controlBackgroundColor>; }
.picture g:focus { outline: none; }
.picture:focus { outline: none; box-shadow: 0 0 0 3px <focusRingColor>; }
.tile rect { fill: <controlColor>; stroke: <windowBackgroundColor>; stroke-width: 2; }
.tile.shade0 rect { fill-opacity: 0.62; } .tile.shade1 rect { fill-opacity: 0.52; } .tile.shade2 rect { fill-opacity: 0.44; }
.tile.shade3 rect { fill-opacity: 0.37; } .tile.shade4 rect { fill-opacity: 0.31; } .tile.shade5 rect { fill-opacity: 0.26; }
.tile.files rect { fill: <separatorColor>; fill-opacity: 1; }
.tile.rest rect { fill: <alternatingRowColor>; fill-opacity: 1; }
.tile text { fill: <textColor>; font-size: 12px; pointer-events: none; }
.tile text.size { fill: <secondaryTextColor>; font-size: 11px; }
.tile.folder { cursor: pointer; }
.compare, .volumes { margin-top: 14px; }
.volumes h3 button { font-size: 11px; margin-left: 8px; }
.volumes-table { border-collapse: collapse; width: 100%; }
.volumes-table th { text-align: left; font-weight: normal; font-size: 11px; color: <secondaryTextColor>; border-bottom: 1px solid <separatorColor>; padding: 2px 6px; }
.volumes-table td { padding: 2px 6px; font-variant-numeric: tabular-nums; white-space: nowrap; }
.volumes-table td.mount { white-space: normal; word-break: break-all; }
.volumes-table tr:nth-child(even) td { background-color: <alternatingRowColor>; }
.volumes-table td.percent .bar { display: inline-block; width: 80px; height: 8px; border-radius: 4px; background-color: <separatorColor>; overflow: hidden; vertical-align: middle; margin-right: 6px; }
.volumes-table td.percent .fill { display: block; height: 100%; background-color: <controlColor>; }
.volumes-table td.percent .fill.full { background-color: #d0453a; }
.comparison { border-collapse: collapse; width: 100%; }
.comparison th { text-align: left; font-weight: normal; font-size: 11px; color: <secondaryTextColor>; border-bottom: 1px solid <separatorColor>; padding: 2px 6px; }
.comparison td { padding: 2px 6px; font-variant-numeric: tabular-nums; }
.comparison td.path { word-break: break-all; }
.comparison tr:nth-child(even) td { background-color: <alternatingRowColor>; }
.comparison tr.grown td.change { color: #c0392b; }
.comparison tr.shrunk td.change, .comparison tr.gone td.change { color: #218c4a; }
.DarkAquaActive .comparison tr.grown td.change, .DarkAquaInactive .comparison tr.grown td.change { color: #ff7b6b; }
.DarkAquaActive .comparison tr.shrunk td.change, .DarkAquaInactive .comparison tr.shrunk td.change { color: #5fd68a; }
.tile.folder:hover rect, .tile.folder:focus rect { stroke: <focusRingColor>; stroke-width: 3; }
)";
}

}  // namespace qv::app
