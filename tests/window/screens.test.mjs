// The main paths of the Playlists, Home, Favourites and header screens in the real window
// (WebKitGTK under Xvfb): the same steps as in Chromium.
import { flowSession } from '../e2e/support/flow_session.mjs'
import { screenFlowTests } from '../e2e/support/screen_flows.mjs'

screenFlowTests(flowSession('window', 'window-screens'))
