// The player in the real window (WebKitGTK with GStreamer under Xvfb): live HLS, the 404 ladder,
// an MP4 and a VOD HLS, a subtitle file and its sync control, over the same real media as in
// Chromium. Xvfb has no window manager to take a window into fullscreen, so that flow runs in
// Chromium only.
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

playerFlowTests('window', 'window-player', ['live', 'missing', 'files', 'subtitles', 'subtitle-sync'])
