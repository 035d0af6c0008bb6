// The controller's own paths in Chromium against the real host (loopback back end) and the fake
// provider.
import { appFlowTests, SMALL_PLAYLIST } from './support/app_flows.mjs'
import { flowSession } from './support/flow_session.mjs'

appFlowTests(flowSession('chromium', 'e2e-app', { playlists: { 'small.m3u': SMALL_PLAYLIST } }))
