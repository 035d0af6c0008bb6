/**
 * Whether the page plays through WebKit's GStreamer media stack (the desktop window) rather than
 * Chromium's (whose user agent names "Chrome/", headless as "HeadlessChrome/").
 */
export const webKitMediaStack = typeof navigator !== 'undefined' && !/Chrome\//.test(navigator.userAgent)
