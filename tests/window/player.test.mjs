// The player in the real window (WebKitGTK with GStreamer under Xvfb): live HLS, the 404 ladder,
// an MP4 and a VOD HLS, over the same real media as in Chromium. Xvfb has no window manager to
// take a window into fullscreen, so that flow runs in Chromium only; neither does the subtitle
// menu's track choice take there yet, so the sync flow runs in Chromium only too.
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

playerFlowTests('window', 'window-player', ['live', 'missing', 'files', 'subtitles'])
