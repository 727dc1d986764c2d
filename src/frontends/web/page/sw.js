// The page's service worker: it keeps this build's files for play without a network, and gives
// way to the next build, whose stamp (a digest of all the files) differs.
"use strict";

const kBuild = "@CRENDOX_BUILD_STAMP@";
const kFiles = "@CRENDOX_SITE_FILES@".split(" ");
const kStore = `crendox-${kBuild}`;

// Asked again with the server's dates: the visit that installs the worker has just loaded them.
self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(kStore)
        .then((store) => store.addAll(kFiles.map((file) => new Request(file, { cache: "no-cache" }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((stores) => Promise.all(stores
            .filter((store) => store.startsWith("crendox-") && store !== kStore)
            .map((store) => caches.delete(store))))
        .then(() => self.clients.claim()));
});

// The stored files first; the page itself whatever its query says.
self.addEventListener("fetch", (event) => {
    const { request } = event;
    if (request.method !== "GET") {
        return;
    }
    const wanted = request.mode === "navigate" ? "./" : request;
    event.respondWith(caches.match(wanted, { cacheName: kStore })
        .then((stored) => stored ?? fetch(request)));
});
