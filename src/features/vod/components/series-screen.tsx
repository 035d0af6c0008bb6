import { Clapperboard } from 'lucide-react'
import type { SeriesItem } from '@/domain/vod'
import { seriesFavoriteKey } from '../series-favorite-key'
import { CatalogueScreen, type CatalogueScreenProps } from './catalogue-screen'

// Series positions are kept per episode and show on the detail screen, so tiles get no resume bars.
export function SeriesScreen(props: Omit<CatalogueScreenProps<SeriesItem>, 'vodProgress'>) {
  return <CatalogueScreen title="Series" icon={Clapperboard} favoriteKey={seriesFavoriteKey} {...props} />
}
