import * as Tabs from '@radix-ui/react-tabs'
import { FileUp, Link2, Router, Server, type LucideIcon } from 'lucide-react'
import { Badge } from '@/components/ui/badge'

export type SourceTab = 'm3u-url' | 'm3u-file' | 'xtream' | 'stalker'

interface SourceCard {
  tab: SourceTab
  icon: LucideIcon
  title: string
  text: string
  badges: string[]
}

// A portal yields live channels only, so its card promises nothing else.
const SOURCE_CARDS: SourceCard[] = [
  {
    tab: 'm3u-url',
    icon: Link2,
    title: 'M3U / M3U8 URL',
    text: 'Paste a link to a remote .m3u/.m3u8 playlist.',
    badges: ['Live', 'EPG'],
  },
  {
    tab: 'm3u-file',
    icon: FileUp,
    title: 'M3U / M3U8 File',
    text: 'Upload a playlist file from your computer.',
    badges: ['Live', 'EPG'],
  },
  {
    tab: 'xtream',
    icon: Server,
    title: 'Xtream Codes',
    text: 'Server URL, username and password from your provider.',
    badges: ['Live', 'Movies', 'Series', 'EPG'],
  },
  {
    tab: 'stalker',
    icon: Router,
    title: 'Stalker Portal',
    text: 'Portal URL and MAC address from your provider.',
    badges: ['Live'],
  },
]

export function SourceCardTabs() {
  return (
    <Tabs.List aria-label="Source type" className="grid grid-cols-2 gap-3 xl:grid-cols-4">
      {SOURCE_CARDS.map(({ tab, icon: Icon, title, text, badges }) => (
        <Tabs.Trigger
          key={tab}
          value={tab}
          className="source-card group flex flex-col items-start gap-3 rounded-2xl p-4 text-left data-[state=active]:border-primary data-[state=active]:bg-accent-wash"
        >
          <span className="flex size-10 items-center justify-center rounded-xl bg-fill-subtle text-custom-secondary group-data-[state=active]:bg-primary group-data-[state=active]:text-white">
            <Icon size={20} aria-hidden />
          </span>
          <span className="flex flex-col gap-1">
            <span className="text-sm font-semibold text-custom-primary">{title}</span>
            <span className="text-xs leading-relaxed text-custom-secondary">{text}</span>
          </span>
          <span className="mt-auto flex flex-wrap gap-1.5">
            {badges.map((badge) => (
              <Badge key={badge}>{badge}</Badge>
            ))}
          </span>
        </Tabs.Trigger>
      ))}
    </Tabs.List>
  )
}
