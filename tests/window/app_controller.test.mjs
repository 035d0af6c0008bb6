// The controller's own paths in the real window (WebKitGTK under Xvfb): the same steps as in
// Chromium.
import { appFlowTests, SMALL_PLAYLIST } from '../e2e/support/app_flows.mjs'
import { flowSession } from '../e2e/support/flow_session.mjs'

appFlowTests(flowSession('window', 'window-app', { playlists: { 'small.m3u': SMALL_PLAYLIST } }))
