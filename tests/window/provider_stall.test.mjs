// A provider that trickles its answers, in the real window (WebKitGTK under Xvfb): the same steps
// as in Chromium.
import { SMALL_PLAYLIST, stallFlowTests } from '../e2e/support/app_flows.mjs'
import { flowSession } from '../e2e/support/flow_session.mjs'

stallFlowTests(flowSession('window', 'window-provider-stall', { playlists: { 'small.m3u': SMALL_PLAYLIST } }))
