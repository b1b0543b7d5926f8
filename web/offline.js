// Playing offline: served over HTTP(S), the page registers its service worker
// (service_worker.js, which the build makes from web/service_worker.js) to
// keep the page's files for visits without the network. Opened from a file
// there is no service worker, and the page plays all the same.
export function keepForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  navigator.serviceWorker.register('service_worker.js').catch((error) => {
    console.warn('The page is not kept for playing offline:', String(error));
  });
}
