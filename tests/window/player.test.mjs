// The player in the real window (WebKitGTK with GStreamer under Xvfb): live HLS, the 404 ladder,
// an MP4 and a VOD HLS, a subtitle file and its sync control, over the same real media as in
// Chromium, and a resumed VOD HLS seeked about from its first moment on a loaded machine.
// Fullscreen needs a window manager and has a file of its own.
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

playerFlowTests('window', 'window-player', ['live', 'missing', 'files', 'subtitles', 'subtitle-sync', 'hls-seeks'])
