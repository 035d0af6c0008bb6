// The end of a million-channel Live TV list, reached by scrolling, in the real window (WebKitGTK
// under Xvfb): the same steps as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { MILLION_PLAYLIST, millionFlowTests } from '../e2e/support/live_flows.mjs'

millionFlowTests(flowSession('window', 'window-live-million', { playlists: { 'million.m3u': MILLION_PLAYLIST } }))
