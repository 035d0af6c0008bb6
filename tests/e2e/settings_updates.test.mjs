// The Settings screen's software update row in Chromium (loopback back end) against a local signed feed.
import { after } from 'node:test'
import { flowSession } from './support/flow_session.mjs'
import { buildDir } from './support/paths.mjs'
import { startUpdateFeed } from './support/update_feed.mjs'
import { updateFlowTests } from './support/update_flows.mjs'

let feed
after(() => feed?.close())
const session = flowSession('chromium', 'e2e-updates', {}, async () => {
  feed = await startUpdateFeed('e2e-updates')
  feed.publish('0.1.14', Buffer.from('the running release'))
  return feed.env
})
updateFlowTests(
  session,
  () => feed,
  () => `${buildDir}/kelvo_loopback`,
)
