// The player in the real window (WebKitGTK with GStreamer under Xvfb): the same flows as in
// Chromium, over the same real media.
import { playerFlowTests } from '../e2e/support/player_flows.mjs'

playerFlowTests('window', 'window-player')
