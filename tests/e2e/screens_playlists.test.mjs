// The Playlists, Home, Favourites and header screens in Chromium against the real host
// (loopback back end) and the fake provider.
import { flowSession } from './support/flow_session.mjs'
import { screenFlowTests } from './support/screen_flows.mjs'

screenFlowTests(flowSession('chromium', 'e2e-screens'))
