import { ErrorBanner } from '@/components/ui/error-banner'
import { useGuideNotice, type GuideNotice } from '../store'

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' })

function noticeText({ reason, shownSince }: GuideNotice): string {
  const shown =
    shownSince === undefined
      ? 'No earlier guide is stored.'
      : `The guide shown dates from ${dateFormat.format(shownSince)}.`
  return `The guide could not be updated. ${reason} ${shown}`
}

/** Why the last update of the guide failed, and how old the guide shown is; nothing while it is up to date. */
export function GuideUpdateNotice() {
  const notice = useGuideNotice((state) => state.notice)
  return notice && <ErrorBanner message={noticeText(notice)} />
}
