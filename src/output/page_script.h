// The page's one script, and its hash, by which the page's security
// policy lets it run and nothing else. The script moves the overview
// (written last, as it holds the run's counts) up under the title; shows
// the filter, sets it from the address (#level=4,3&kind=time,false_claim:
// a kind is a box's group name or a finding as the JSON record names it,
// which then shows those of its group alone), writes it back there as it
// changes and counts the games it shows; and steps a board through its
// game from the section's moves (three characters a ply: kind, to, from)
// and start position, to the ply an address names (#at=GAME.PLY), which
// the view's link keeps, with the ply of the board stepped last.
#pragma once

#include <string_view>

inline constexpr std::string_view PAGE_SCRIPT = R"js((function () {
  "use strict";
  var overview = document.getElementById("overview");
  document.body.insertBefore(overview, document.querySelector("main"));
  var form = document.getElementById("filter");
  form.hidden = false;
  var boxes = form.querySelectorAll("input");
  var sections = document.querySelectorAll("section.game");
  var shown = document.getElementById("shown");
  var wanted = new URLSearchParams(location.hash.slice(1));
  var groupOf = {}, only = {};
  sections.forEach(function (section) { groupOf[section.dataset.finding] = section.dataset.kind; });
  boxes.forEach(function (box) {
    var given = wanted.get(box.name);
    if (given === null) return;
    var names = given.split(","), on = names.indexOf(box.value) >= 0;
    if (box.name === "kind") names.forEach(function (name) {
      if (name === box.value || groupOf[name] !== box.value || on) return;
      (only[box.value] = only[box.value] || []).push(name);
    });
    box.checked = on || only[box.value] !== undefined;
  });
  var named = /(?:^|&)at=(\d+)\.(\d+)/.exec(location.hash.slice(1));
  var at = named ? named[1] + "." + named[2] : "";
  function address() {
    var parts = [];
    ["level", "kind"].forEach(function (name) {
      var on = [], all = true;
      boxes.forEach(function (box) {
        if (box.name !== name) return;
        if (!box.checked) all = false;
        else if (only[box.value]) { all = false; on.push.apply(on, only[box.value]); }
        else on.push(box.value);
      });
      if (!all) parts.push(name + "=" + on.join(","));
    });
    if (at) parts.push("at=" + at);
    return parts.length ? "#" + parts.join("&") : location.pathname + location.search;
  }
  function apply() {
    var on = {}, count = 0;
    boxes.forEach(function (box) { on[box.name + box.value] = box.checked; });
    sections.forEach(function (section) {
      var kind = section.dataset.kind, narrowed = only[kind];
      var hide = !(on["level" + section.dataset.level] && on["kind" + kind]) ||
        (narrowed !== undefined && narrowed.indexOf(section.dataset.finding) < 0);
      section.hidden = hide;
      if (!hide) ++count;
    });
    shown.textContent = count + " of " + sections.length;
  }
  var link = document.getElementById("view");
  form.addEventListener("change", function (event) {
    if (event.target.name === "kind") delete only[event.target.value];
    apply();
    history.replaceState(null, "", address());
    link.href = address();
  });
  apply();
  link.href = address();

  var steps = document.getElementById("steps").content.firstElementChild;
  document.querySelectorAll("figure[data-moves]").forEach(function (figure) {
    var bar = steps.cloneNode(true);
    if (figure.hasAttribute("data-illegal")) bar.lastElementChild.previousElementSibling.title = "to the illegal move";
    figure.appendChild(bar);
  });
  var DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  var START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
  function placement(fen) {
    var board = [];
    fen.split(" ")[0].split("/").forEach(function (row) {
      row.split("").forEach(function (c) {
        if (c >= "1" && c <= "8") for (var n = +c; n > 0; --n) board.push("");
        else board.push(c);
      });
    });
    return board;
  }
  function plies(figure) { return (figure.dataset.moves || "").length / 3; }
  function replay(figure, count) {
    var board = placement(figure.dataset.start || START);
    var moves = figure.dataset.moves || "";
    for (var i = 0; i < count; ++i) {
      var kind = DIGITS.indexOf(moves[3 * i]);
      var to = DIGITS.indexOf(moves[3 * i + 1]), from = DIGITS.indexOf(moves[3 * i + 2]);
      var piece = board[from];
      board[from] = "";
      if (kind === 1) {
        var rook = board[to], row = from & 56, kingSide = (to & 7) > (from & 7);
        board[to] = "";
        board[row + (kingSide ? 6 : 2)] = piece;
        board[row + (kingSide ? 5 : 3)] = rook;
        continue;
      }
      if (kind === 2) board[(from & 56) | (to & 7)] = "";
      if (kind >= 3) piece = piece === "P" ? "NBRQ"[kind - 3] : "nbrq"[kind - 3];
      board[to] = piece;
    }
    return board;
  }
  function draw(figure, at) {
    var board = figure.querySelector(".board");
    board.textContent = "";
    replay(figure, at).forEach(function (piece, square) {
      if (!piece) return;
      var shown = document.createElement("i");
      shown.className = (piece === piece.toUpperCase() ? "w" : "b") + piece.toLowerCase() + " " +
        "abcdefgh"[square & 7] + (8 - (square >> 3));
      board.appendChild(shown);
    });
    figure.dataset.at = at;
    figure.classList.toggle("stepped", at !== plies(figure));
    figure.querySelector(".at").textContent = at === 0 ? "start" : "ply " + at + " of " + plies(figure);
  }
  document.addEventListener("click", function (event) {
    var button = event.target.closest("button[data-step]");
    if (!button) return;
    var figure = button.closest("figure"), last = plies(figure);
    var ply = figure.dataset.at === undefined ? last : +figure.dataset.at;
    var step = button.dataset.step;
    ply = step === "start" ? 0 : step === "back" ? Math.max(0, ply - 1) : step === "forward" ? Math.min(last, ply + 1) : last;
    draw(figure, ply);
    setAt(figure.closest("section").id.slice(5) + "." + ply);
  });
  function setAt(value) {
    at = value;
    history.replaceState(null, "", address());
    link.href = address();
  }
  var section = named && document.getElementById("game-" + named[1]);
  if (section) {
    var figure = section.querySelector("figure");
    draw(figure, Math.min(+named[2], plies(figure)));
    section.scrollIntoView();
  }
})();)js";

inline constexpr std::string_view PAGE_SCRIPT_HASH = "sha256-QWZuCt5CU4QpavFjcUQPEYNPlRZsx66PMA51afa04pU=";
